// One object data file: the header, the chunk in any encoding and the walk
// over the data of whichever class the header names; then what the catalogue
// does with an entry it keeps.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <tinyxml.h>

#include <wx/mstream.h>

#include "TrapWarnings.h"
#include "format/Block.h"
#include "format/ByteReader.h"
#include "objects/ObjDataFile.h"
#include "objects/ObjectCatalogue.h"

namespace {

// Nearly every mutation breaks the object's checksum, and a file that fails
// it is left out before anything else looks at it. So the checksum is made
// to match, as in a sound file, unless the input has bit 0 of its first
// checksum byte set: those inputs keep what they hold.
std::vector<uint8_t> WithMatchingChecksum(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    if (size < ObjectHeaderSize || (bytes[HeaderChecksumOffset] & 1))
        return bytes;
    wxMemoryInputStream chunk(bytes.data() + ObjectHeaderSize, size - ObjectHeaderSize);
    const Block block(chunk);
    if (block.IsOk())
        PutU32LE(bytes.data() + HeaderChecksumOffset,
                 ObjectDataChecksum(bytes.data(), block.GetData().data(), block.GetSize()));
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitializeTrappingWarnings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes = WithMatchingChecksum(data, size);
    wxMemoryInputStream in(bytes.data(), bytes.size());
    ObjDataFile file(in, "ObjData/FUZZ.DAT");
    if (!file.IsOk())
        return 0;
    if (file.GetName() != "FUZZ" || !IsObjectClass(file.GetObjectClass()))
        __builtin_trap();

    // Twice, so that it uses itself and a namesake: the links and the cache
    // element must cope with whatever names the data holds.
    ObjectCatalogue catalogue;
    catalogue.Add(file);
    catalogue.Add(file);
    catalogue.ResolveDependencies();
    const ObjDataFile& entry = catalogue.Get(0);
    if (entry.GetUses().size() != entry.GetDepends().size()
        || entry.GetResolved().size() != entry.GetDepends().size()
        || entry.GetReferences().size() != entry.GetDepends().size()
        || entry.GetUsedByNames().size() != entry.GetUsedByDescriptions().size()
        || entry.GetUsedBy().size() != entry.GetUsedByNames().size())
        __builtin_trap();
    for (const RequiredObject& required : entry.GetRequired())
        if (required.entry && required.entry != &catalogue.Get(0) && required.entry != &catalogue.Get(1))
            __builtin_trap();
    TiXmlPrinter printer;
    entry.MakeCacheElement()->Accept(&printer);
    return 0;
}
