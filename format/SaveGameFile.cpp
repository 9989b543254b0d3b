#include "format/SaveGameFile.h"

#include <algorithm>
#include <cstring>

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stream.h>
#include <wx/wfstream.h>

#include "format/Block.h"
#include "format/ByteReader.h"
#include "format/ByteSum.h"
#include "format/FileOps.h"
#include "format/GameDataBlock.h"
#include "format/Header2Block.h"
#include "format/ObjDataListBlock.h"
#include "format/Progress.h"
#include "format/StreamRead.h"

namespace {

constexpr size_t ChecksumSize = 4;
constexpr size_t TrailerReadStep = 64 * 1024;

const char* const FileTypeNames[] = {"a saved game", "a scenario", "an object file", "a landscape"};

class NoProgress : public Progress {
public:
    void Update(int) override {}
};

// Hands every write to the file operations, so saving fails exactly where they do.
class FileOpsOutputStream : public wxOutputStream {
public:
    FileOpsOutputStream(FileOps& ops, FileOps::Handle handle) : m_ops(ops), m_handle(handle) {}
    const wxString& GetProblem() const { return m_problem; }

protected:
    size_t OnSysWrite(const void* buffer, size_t size) override
    {
        if (m_problem.empty() && m_ops.Write(m_handle, static_cast<const uint8_t*>(buffer), size, m_problem))
            return size;
        m_lasterror = wxSTREAM_WRITE_ERROR;
        return 0;
    }

private:
    FileOps& m_ops;
    FileOps::Handle m_handle;
    wxString m_problem;
};

wxString NameOf(const wxString& path)
{
    return wxFileName(path).GetFullName();
}

// A reason that ends a message, with one closing mark: the codec's
// "Invalid compression-type 4 found!" brings its own.
wxString AsSentence(const wxString& reason)
{
    return reason.EndsWith("!") || reason.EndsWith(".") ? reason : reason + ".";
}

}  // namespace

wxString ChunkRoleName(ChunkRole role)
{
    switch (role) {
    case ChunkRole::Header: return "header";
    case ChunkRole::SaveDetails: return "save details";
    case ChunkRole::PackedObject: return "packed object";
    case ChunkRole::ObjectTable: return "object table";
    case ChunkRole::GameState: return "game state";
    case ChunkRole::Tiles: return "tiles";
    }
    return wxString();
}

SaveGameFile::SaveGameFile(const wxString& path) : LocoFile(path)
{
    wxString problem;
    wxFile file;
    if (wxFileName::DirExists(path)) {
        problem = "it is a folder, not a file";
    } else {
        wxLogNull quiet;  // the one message below says it all
        if (!file.Open(path))
            problem = wxString::Format("it cannot be read (%s)", wxSysErrorMsgStr(wxSysErrorCode()));
        else if (file.Length() == wxInvalidOffset)
            problem = "it is not a regular file";
        else if (file.Length() > wxFileOffset(MaxFileSize))
            problem = wxString::Format("at %lld bytes it is too large to be a saved game",
                                       static_cast<long long>(file.Length()));
    }
    if (!problem.empty()) {
        m_problem = problem;
        wxLogError("Cannot open %s: %s", NameOf(path), AsSentence(m_problem));
        return;
    }
    wxFileInputStream in(file);
    Load(in);
}

SaveGameFile::SaveGameFile(wxInputStream& in, const wxString& path) : LocoFile(path)
{
    Load(in);
}

SaveGameFile::SaveGameFile(wxInputStream& in, const wxString& path, QuietRead) : LocoFile(path)
{
    wxLogNull quiet;
    NoProgress progress;
    m_problem = Read(in, progress);
    if (!m_problem.empty())
        Clear();
}

SaveGameFile::~SaveGameFile() = default;

void SaveGameFile::Load(wxInputStream& in)
{
    {
        // Streams log their own read errors; the reader reports each problem once.
        wxLogNull quiet;
        std::unique_ptr<Progress> progress = StartProgress({"Reading savegame...", 100, false});
        m_problem = Read(in, *progress);
    }
    if (!m_problem.empty()) {
        Clear();
        wxLogError("Cannot open %s: %s", NameOf(m_path), AsSentence(m_problem));
        return;
    }
    NoteChecksum();
}

void SaveGameFile::Clear()
{
    m_blocks.clear();
    m_header2 = nullptr;
    m_objDataList = nullptr;
    m_gameData = nullptr;
}

// Each chunk's class checks that it holds what the editor reads, so a chunk
// that comes back valid is safe to use.
template <class T, class... Extra>
T* SaveGameFile::ReadChunk(ChunkRole role, wxInputStream& in, wxString& problem, Extra... extra)
{
    auto block = std::make_unique<T>(in, extra...);
    T* chunk = block.get();
    m_blocks.push_back(SaveChunk{role, std::move(block), {}});
    if (!chunk->IsOk()) {
        problem = ChunkLabel(m_blocks.size() - 1) + ": " + chunk->GetProblem();
        return nullptr;
    }
    m_decodedSize += chunk->GetSize();
    if (m_decodedSize > MaxDecodedSize) {
        problem = wxString::Format("its chunks decode to more than %zu MiB", MaxDecodedSize >> 20);
        return nullptr;
    }
    m_computedChecksum += chunk->GetReadSum();
    return chunk;
}

wxString SaveGameFile::Read(wxInputStream& in, Progress& progress)
{
    progress.Update(0);
    wxString problem;
    if (!ReadChunk<Block>(ChunkRole::Header, in, problem))
        return problem;
    problem = ReadHeaderFields();
    if (!problem.empty())
        return problem;
    progress.Update(10);
    if (!(m_header2 = ReadChunk<Header2Block>(ChunkRole::SaveDetails, in, problem)))
        return problem;
    progress.Update(20);
    problem = ReadPackedObjects(in);
    if (!problem.empty())
        return problem;
    if (!(m_objDataList = ReadChunk<ObjDataListBlock>(ChunkRole::ObjectTable, in, problem)))
        return problem;
    progress.Update(30);
    if (!(m_gameData = ReadChunk<GameDataBlock>(ChunkRole::GameState, in, problem, m_objDataList)))
        return problem;
    progress.Update(65);
    if (!ReadChunk<Block>(ChunkRole::Tiles, in, problem))
        return problem;
    progress.Update(99);
    return ReadTrailer(in);
}

// Scenarios and landscapes have another chunk list, so reading them as a
// saved game would misplace every chunk after the header.
wxString SaveGameFile::ReadHeaderFields()
{
    const Block& header = *m_blocks.front().block;
    ByteReader reader(header.GetData().data(), header.GetSize());
    m_fileType = reader.U8();
    m_flags = reader.U8();
    m_packedCount = reader.U16LE();
    m_version = reader.U32LE();
    if (!reader.Ok())
        return wxString::Format("%s: it holds %zu bytes, fewer than the %zu of its fields", ChunkLabel(0),
                                header.GetSize(), HeaderFieldsSize);
    if (m_fileType != SavedGameType) {
        const wxString kind = m_fileType < WXSIZEOF(FileTypeNames)
                                  ? wxString(FileTypeNames[m_fileType])
                                  : wxString("of no known kind");
        return wxString::Format("it is not a saved game (its header says file type %u, %s)", unsigned(m_fileType),
                                kind);
    }
    if (!(m_flags & SaveDetailsFlag))
        return wxString::Format("it is not a saved game (its header flags 0x%02X lack the save details 0x08)",
                                unsigned(m_flags));
    return wxString();
}

wxString SaveGameFile::ReadPackedObjects(wxInputStream& in)
{
    for (unsigned i = 0; i < m_packedCount; ++i) {
        std::array<uint8_t, SaveChunk::PackedHeaderSize> header;
        if (ReadUpTo(in, header.data(), header.size()) != header.size())
            return wxString::Format("packed object %u of %u: the file ends inside its 16-byte header", i + 1,
                                    unsigned(m_packedCount));
        m_computedChecksum += ByteSum(header.data(), header.size());
        wxString problem;
        if (!ReadChunk<Block>(ChunkRole::PackedObject, in, problem))
            return problem;
        m_blocks.back().packedHeader = header;
    }
    return wxString();
}

// Nothing after the last chunk is needed: a missing or wrong checksum and
// extra bytes are noted, and the next save writes the file correctly.
wxString SaveGameFile::ReadTrailer(wxInputStream& in)
{
    uint8_t stored[ChecksumSize];
    const size_t got = ReadUpTo(in, stored, sizeof stored);
    m_hasStoredChecksum = got == sizeof stored;
    if (m_hasStoredChecksum)
        m_storedChecksum = GetU32LE(stored);
    else
        m_trailingBytes = got;
    std::vector<uint8_t> rest(TrailerReadStep);
    for (size_t n; (n = ReadUpTo(in, rest.data(), rest.size())) > 0;)
        m_trailingBytes += n;
    return wxString();
}

void SaveGameFile::NoteChecksum() const
{
    const wxString name = NameOf(m_path);
    if (!m_hasStoredChecksum)
        wxLogInfo("%s ends without a checksum; saving writes one.", name);
    else if (m_storedChecksum != m_computedChecksum)
        wxLogInfo("%s: the stored checksum 0x%08X does not match its bytes (0x%08X); saving writes a correct one.",
                  name, unsigned(m_storedChecksum), unsigned(m_computedChecksum));
    if (m_hasStoredChecksum && m_trailingBytes > 0)
        wxLogInfo("%s has %zu bytes after its checksum; saving drops them.", name, m_trailingBytes);
}

wxString SaveGameFile::ChunkLabel(size_t index) const
{
    const SaveChunk& chunk = m_blocks[index];
    if (chunk.role == ChunkRole::PackedObject)  // they follow the header and the save details
        return wxString::Format("chunk %zu (packed object %zu of %u)", index + 1, index - 1, unsigned(m_packedCount));
    return wxString::Format("chunk %zu (%s)", index + 1, ChunkRoleName(chunk.role));
}

void SaveGameFile::AddToChecksum(uint8_t byte)
{
    m_checksum += byte;
}

void SaveGameFile::AddToChecksum(const uint8_t* data, size_t size)
{
    m_checksum += ByteSum(data, size);
}

bool SaveGameFile::Save(const wxString& path)
{
    if (!IsOk()) {
        wxLogError("Cannot save %s: the saved game was not read.", NameOf(path));
        return false;
    }
    PrepareForSave();
    const wxString problem = WriteAtomically(path);
    if (problem.empty())
        return true;
    wxLogError("Cannot save %s: %s", NameOf(path), AsSentence(problem));
    return false;
}

// The edits reach the chunk bytes in this order: the object table first, then
// the vehicle flags, which refer to its slots, then the vehicle-type masks,
// which follow the flags. Each chunk's UpdateData packs its part as it is written.
void SaveGameFile::PrepareForSave()
{
    m_objDataList->ReconcileSelection();
    m_gameData->UpdateVehicleFlags(*m_objDataList);
    m_gameData->UpdateVehicleTypes(*m_objDataList);
}

bool SaveGameFile::WriteTo(wxOutputStream& out)
{
    m_checksum = 0;
    for (SaveChunk& chunk : m_blocks) {
        if (chunk.role == ChunkRole::PackedObject) {
            AddToChecksum(chunk.packedHeader.data(), chunk.packedHeader.size());
            out.Write(chunk.packedHeader.data(), chunk.packedHeader.size());
            if (out.LastWrite() != chunk.packedHeader.size())
                return false;
        }
        if (!chunk.block->Write(out, *this))
            return false;
    }
    uint8_t checksum[ChecksumSize];
    PutU32LE(checksum, m_checksum);  // not part of its own sum
    out.Write(checksum, sizeof checksum);
    return out.LastWrite() == sizeof checksum;
}

// The old file is touched only once the new one is complete on the disk, so a
// failure at any step leaves the player's file under its own name.
wxString SaveGameFile::WriteAtomically(const wxString& path)
{
    FileOps& ops = GetFileOps();
    wxString temp, reason;
    FileOps::Handle handle = -1;
    if (!ops.CreateTemp(path, temp, handle, reason))
        return wxString::Format("cannot create a temporary file in its folder (%s); the file is unchanged", reason);
    wxString problem = WriteTemp(ops, handle);
    if (problem.empty())
        problem = VerifyTemp(temp);
    if (problem.empty())
        problem = Replace(ops, temp, path);
    if (!problem.empty())
        ops.Remove(temp, reason);
    return problem;
}

wxString SaveGameFile::WriteTemp(FileOps& ops, FileOps::Handle handle)
{
    wxString problem, reason;
    FileOpsOutputStream out(ops, handle);
    if (!WriteTo(out))
        problem = wxString::Format("cannot write the new file (%s)", out.GetProblem());
    else if (!ops.Sync(handle, reason))
        problem = wxString::Format("cannot flush the new file to the disk (%s)", reason);
    if (!ops.Close(handle, reason) && problem.empty())
        problem = wxString::Format("cannot close the new file (%s)", reason);
    if (!problem.empty())
        problem += "; the file is unchanged";
    return problem;
}

// The new file is read back with the reader that opens saved games, so a
// file that reaches the disk other than it was meant (a failing disk or
// file system, a fault in our own writing) never replaces the player's file.
wxString SaveGameFile::VerifyTemp(const wxString& temp) const
{
    wxFile file;
    {
        wxLogNull quiet;
        if (!file.Open(temp))
            return wxString::Format("cannot read the new file back (%s); the file is unchanged",
                                    wxSysErrorMsgStr(wxSysErrorCode()));
    }
    wxFileInputStream in(file);
    const SaveGameFile written(in, temp, QuietRead{});
    if (!written.IsOk())
        return wxString::Format("the new file does not read back (%s); the file is unchanged", written.GetProblem());
    const wxString difference = CompareWith(written);
    if (!difference.empty())
        return wxString::Format("the new file reads back other than it was written (%s); the file is unchanged",
                                difference);
    return wxString();
}

// Every chunk and packed header as written against its bytes in memory, then
// the end of the file.
wxString SaveGameFile::CompareWith(const SaveGameFile& written) const
{
    if (written.m_blocks.size() != m_blocks.size())
        return wxString::Format("%zu chunks instead of %zu", written.m_blocks.size(), m_blocks.size());
    for (size_t i = 0; i < m_blocks.size(); ++i) {
        const SaveChunk& meant = m_blocks[i];
        const SaveChunk& got = written.m_blocks[i];
        if (got.role != meant.role)
            return ChunkLabel(i) + " is out of place";
        if (got.packedHeader != meant.packedHeader)
            return ChunkLabel(i) + ": its 16-byte object header differs";
        const std::vector<uint8_t>& a = meant.block->GetData();
        const std::vector<uint8_t>& b = got.block->GetData();
        if (a.size() != b.size())
            return wxString::Format("%s holds %zu bytes instead of %zu", ChunkLabel(i), b.size(), a.size());
        if (!a.empty() && std::memcmp(a.data(), b.data(), a.size()) != 0) {
            const size_t at = size_t(std::mismatch(a.begin(), a.end(), b.begin()).first - a.begin());
            return wxString::Format("%s differs at byte %zu", ChunkLabel(i), at);
        }
    }
    if (!written.m_hasStoredChecksum || written.m_storedChecksum != m_checksum
        || written.m_computedChecksum != m_checksum)
        return "its checksum does not match its bytes";
    if (written.m_trailingBytes != 0)
        return wxString::Format("%zu bytes follow its checksum", written.m_trailingBytes);
    return wxString();
}

wxString SaveGameFile::Replace(FileOps& ops, const wxString& temp, const wxString& path)
{
    const wxString backup = path + ".BAK";
    const bool hadOriginal = wxFileName::FileExists(path);
    wxString reason;
    if (hadOriginal && !ops.Rename(path, backup, reason))
        return wxString::Format("cannot rename it to %s (%s); the file is unchanged", NameOf(backup), reason);
    if (!ops.Rename(temp, path, reason)) {
        const wxString problem = wxString::Format("cannot move the new file into its place (%s)", reason);
        if (!hadOriginal)
            return problem;
        wxString restoreReason;
        if (ops.Rename(backup, path, restoreReason))
            return problem + "; the file is unchanged";
        return wxString::Format("%s, nor the previous file back from %s (%s); the previous file is kept as %s",
                                problem, NameOf(backup), restoreReason, NameOf(backup));
    }
    const wxString dir = wxFileName(path).GetPath();
    ops.SyncDirectory(dir.empty() ? wxString(".") : dir, reason);  // the new file is in place already
    return wxString();
}
