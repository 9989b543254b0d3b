// A whole saved game: reading; then an unedited save to memory, which must
// read back to the very chunks that were written; then the two steps that
// bring an edited save up to date, and its writing.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/stream.h>

#include "format/Block.h"
#include "format/GameDataBlock.h"
#include "format/GameDate.h"
#include "format/Header2Block.h"
#include "format/ObjDataListBlock.h"
#include "format/SaveCheck.h"
#include "format/SaveGameFile.h"
#include "objects/ObjectCatalogue.h"
#include "objects/ObjectClass.h"
#include "objects/ObjectPicture.h"

namespace {

namespace C = ObjectClasses;

// A refused file gives exactly one error; a file that is read gives none.
class ErrorCount : public wxLog {
public:
    int errors = 0;

protected:
    void DoLogRecord(wxLogLevel level, const wxString&, const wxLogRecordInfo&) override
    {
        if (level <= wxLOG_Error)
            ++errors;
    }
};

ErrorCount* g_log = nullptr;
// The game directory every input is read against, made once.
const ObjectCatalogue* g_catalogue = nullptr;

class VectorOutputStream : public wxOutputStream {
public:
    explicit VectorOutputStream(size_t expected) { m_bytes.reserve(expected); }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

protected:
    size_t OnSysWrite(const void* buffer, size_t size) override
    {
        const uint8_t* p = static_cast<const uint8_t*>(buffer);
        m_bytes.insert(m_bytes.end(), p, p + size);
        return size;
    }

private:
    std::vector<uint8_t> m_bytes;
};

ObjDataFile Entry(int objectClass, const char* fileName, const char* headerName)
{
    ObjDataFile::Header header;
    header.fill(0);
    header[0] = uint8_t(0x80 | objectClass);
    std::memset(header.data() + HeaderNameOffset, ' ', HeaderNameSize);
    std::memcpy(header.data() + HeaderNameOffset, headerName, std::strlen(headerName));
    return ObjDataFile(fileName, header, fileName, wxArrayString());
}

// The seeds of fuzz-seeds place some of these in their object tables, and
// leave others for the edits to place. OGTRAM is found by its header name.
ObjectCatalogue MakeCatalogue()
{
    ObjectCatalogue catalogue;
    catalogue.Add(Entry(C::Vehicle, "LOCO1", "LOCO1"));
    catalogue.Add(Entry(C::Vehicle, "LOCO2", "LOCO2"));
    catalogue.Add(Entry(C::Vehicle, "BUS1", "BUS1"));
    catalogue.Add(Entry(C::Vehicle, "OG_TRAM", "OGTRAM"));
    catalogue.Add(Entry(C::Track, "TRACKST", "TRACKST"));
    catalogue.Add(Entry(C::Water, "WATER1", "WATER1"));
    catalogue.Add(Entry(C::Water, "WATER2", "WATER2"));  // a class of one slot: no room for both
    catalogue.Add(Entry(C::Cargo, "COAL", "COAL"));
    catalogue.ResolveDependencies();
    return catalogue;
}

size_t WrittenSize(const SaveGameFile& file)
{
    size_t size = sizeof(uint32_t);
    for (const SaveChunk& chunk : file.GetChunks())
        size += SaveChunk::PackedHeaderSize + ChunkHeaderSize + chunk.block->GetSize();
    return size;
}

std::vector<uint8_t> WriteToMemory(SaveGameFile& file)
{
    VectorOutputStream out(WrittenSize(file));
    if (!file.WriteTo(out))
        __builtin_trap();
    return out.Bytes();
}

// What was written reads back, without a word, to the same chunks in the same order.
void ExpectReadsBackAs(const std::vector<uint8_t>& written, const SaveGameFile& file)
{
    wxMemoryInputStream in(written.data(), written.size());
    const int errors = g_log->errors;
    const SaveGameFile again(in, "FUZZ.SV5", *g_catalogue);
    if (!again.IsOk() || g_log->errors != errors || again.GetChunks().size() != file.GetChunks().size()
        || !again.HasStoredChecksum() || again.GetStoredChecksum() != again.GetComputedChecksum()
        || again.GetTrailingBytes() != 0)
        __builtin_trap();
    for (size_t i = 0; i < file.GetChunks().size(); ++i) {
        const SaveChunk& a = file.GetChunks()[i];
        const SaveChunk& b = again.GetChunks()[i];
        // Packed objects travel in the encoding they came in; every other chunk goes uncompressed.
        if (a.role != b.role || a.packedHeader != b.packedHeader || a.block->GetData() != b.block->GetData()
            || (b.role != ChunkRole::PackedObject && b.block->GetCompression() != 0))
            __builtin_trap();
    }
}

// Turns catalogue objects on and off and flags vehicles for the companies,
// as the last byte of the input says.
void Edit(SaveGameFile& file, uint8_t choice)
{
    ObjDataListBlock& table = *file.GetObjDataList();
    const ObjectCatalogue& catalogue = file.GetCatalogue();
    const auto set = [&file](const ObjDataFile& entry, bool selected) {
        selected ? file.Tick(entry) : file.Untick(entry);
    };
    for (size_t i = 0; i < catalogue.GetCount(); ++i)
        set(catalogue.Get(i), (choice >> (i % 8)) & 1);
    // The objects the save brings are objects like any other.
    for (const auto& packed : table.GetPackedEntries())
        if (table.IsPackedEntry(*packed))
            set(*packed, (choice >> 3) & 1);
    GameDataBlock& state = *file.GetGameData();
    for (size_t c = 0; c < state.GetCompanies().size(); ++c) {
        CompanyRecord& company = state.GetCompany(c);
        if ((choice + c) % 3 == 0)
            company.AllowVehicle(catalogue.Get(c % 4).GetName());
        else if ((choice + c) % 3 == 1)
            while (!company.GetVehicles().empty())
                company.DenyVehicle(company.GetVehicles()[0]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    wxInitialize();
    g_log = new ErrorCount;
    delete wxLog::SetActiveTarget(g_log);
    g_catalogue = new ObjectCatalogue(MakeCatalogue());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_log->errors = 0;
    wxMemoryInputStream in(data, size);
    SaveGameFile file(in, "FUZZ.SV5", *g_catalogue);
    if (!file.IsOk()) {
        if (g_log->errors != 1 || file.GetProblem().empty() || !file.GetChunks().empty())
            __builtin_trap();
        return 0;
    }
    if (g_log->errors != 0 || !file.GetHeader2() || !file.GetObjDataList() || !file.GetGameData())
        __builtin_trap();
    file.GetHeader2()->GetPreviewImage();
    // Each packed object is read as an object file is, its picture drawn from its own data.
    for (const auto& packed : file.GetObjDataList()->GetPackedEntries()) {
        const ObjectPicture picture = DrawObjectPicture(*packed);
        if (picture.IsOk() && picture.image.rgba.size() != size_t(4) * picture.image.width * picture.image.height)
            __builtin_trap();
    }
    CheckSave(file).Verdict();
    GameDate::FromDays(file.GetHeader2()->GetDetails().date).Text();

    ExpectReadsBackAs(WriteToMemory(file), file);

    Edit(file, data[size - 1]);
    file.GetObjDataList()->ReconcileSelection();
    file.GetGameData()->UpdateVehicleFlags(*file.GetObjDataList());
    ExpectReadsBackAs(WriteToMemory(file), file);
    return 0;
}
