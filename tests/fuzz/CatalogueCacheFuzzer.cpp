// The catalogue kept between starts: a cache file as start-up reads it, then
// what the catalogue does with the entries it takes from there, and the file
// written again from them.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "TrapWarnings.h"
#include "format/ByteReader.h"
#include "objects/CatalogueCache.h"
#include "objects/ObjectCatalogue.h"

namespace {

// Nearly every mutation breaks the checksum over the records, and a file that
// fails it is refused before a record is read. So it is made to match,
// unless the input has bit 0 of its first checksum byte set: those inputs
// keep what they hold.
std::vector<uint8_t> WithMatchingChecksum(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    constexpr size_t at = CatalogueCache::ChecksumOffset, records = CatalogueCache::RecordsOffset;
    if (size >= records && !(bytes[at] & 1))
        PutU32LE(bytes.data() + at, CatalogueCache::Checksum(bytes.data() + records, size - records));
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
    CatalogueCache cache;
    if (!cache.Parse(bytes.data(), bytes.size())) {
        if (cache.GetRecordCount() != 0)
            __builtin_trap();
        return 0;
    }

    // Every record as start-up takes it, then linked as a fresh read is.
    ObjectCatalogue catalogue;
    for (const wxString& name : cache.GetFileNames()) {
        const FileStamp* stamp = cache.FindStamp(name);
        std::optional<ObjDataFile> entry = stamp ? cache.Take("ObjData/" + name, *stamp) : std::nullopt;
        if (!entry || !entry->IsOk() || !IsObjectClass(entry->GetObjectClass()))
            __builtin_trap();
        if (entry->GetExtrasFirst() + entry->GetExtrasCount() > entry->GetReferences().size()
            || entry->GetDepends().size() != entry->GetReferences().size())
            __builtin_trap();
        catalogue.Add(std::move(*entry));
    }
    catalogue.ResolveDependencies();
    for (size_t i = 0; i < catalogue.GetCount(); ++i) {
        const ObjDataFile& entry = catalogue.Get(i);
        if (entry.GetUses().size() != entry.GetDepends().size()
            || entry.GetResolved().size() != entry.GetDepends().size()
            || entry.GetUsedBy().size() != entry.GetUsedByNames().size())
            __builtin_trap();
        (void)entry.GetRequired();
        (void)VehicleYearsText(entry);
    }

    // Written again, the file reads back to the same records.
    const std::vector<uint8_t> written = cache.Serialize(catalogue);
    CatalogueCache again;
    if (!again.Parse(written.data(), written.size()) || again.GetRecordCount() != cache.GetRecordCount())
        __builtin_trap();
    return 0;
}
