#include "format/SaveGameFile.h"

#include <algorithm>
#include <cstring>
#include <new>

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
#include "format/GameFileType.h"
#include "format/Header2Block.h"
#include "format/ObjDataListBlock.h"
#include "format/PackedObjects.h"
#include "format/Progress.h"
#include "format/StreamRead.h"
#include "format/WorldUse.h"
#include "objects/ObjDataBlock.h"
#include "objects/ObjectCatalogue.h"
#include "objects/ObjectClass.h"

namespace {

constexpr size_t ChecksumSize = 4;
constexpr size_t TrailerReadStep = 64 * 1024;

// What the editor says of a scenario, wherever it meets one.
const char* const ScenarioRefusal = "This filetype is not yet supported!";
const char* const OutOfMemory = "there is not enough memory to read it";

class NoProgress : public Progress {
public:
    void Update(int) override {}
};

// Hands every write to the file operations, so saving fails exactly where they do.
class FileOpsOutputStream : public wxOutputStream {
public:
    FileOpsOutputStream(FileOps& ops, FileOps::Handle handle) : m_ops(ops), m_handle(handle) {}
    const wxString& GetProblem() const { return m_problem; }
    uint64_t Written() const { return m_written; }

protected:
    size_t OnSysWrite(const void* buffer, size_t size) override
    {
        if (m_problem.empty() && m_ops.Write(m_handle, static_cast<const uint8_t*>(buffer), size, m_problem)) {
            m_written += size;
            return size;
        }
        m_lasterror = wxSTREAM_WRITE_ERROR;
        return 0;
    }

private:
    FileOps& m_ops;
    FileOps::Handle m_handle;
    wxString m_problem;
    uint64_t m_written = 0;
};

// Reads the new file back through the handle it was written with: until it
// takes the old one's place it may have no name to open it by.
class FileOpsInputStream : public wxInputStream {
public:
    FileOpsInputStream(FileOps& ops, FileOps::Handle handle, uint64_t length)
        : m_ops(ops), m_handle(handle), m_length(length)
    {
    }
    const wxString& GetProblem() const { return m_problem; }
    wxFileOffset GetLength() const override { return wxFileOffset(m_length); }

protected:
    size_t OnSysRead(void* buffer, size_t size) override
    {
        size_t got = 0;
        if (!m_problem.empty() || !m_ops.Read(m_handle, m_offset, static_cast<uint8_t*>(buffer), size, got, m_problem)) {
            m_lasterror = wxSTREAM_READ_ERROR;
            return 0;
        }
        if (got == 0)
            m_lasterror = wxSTREAM_EOF;
        m_offset += got;
        return got;
    }
    wxFileOffset OnSysTell() const override { return wxFileOffset(m_offset); }

private:
    FileOps& m_ops;
    FileOps::Handle m_handle;
    uint64_t m_length;
    uint64_t m_offset = 0;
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

// An object data file opens with a 16-byte object header, whose first byte
// is a class byte, and ends with the one chunk after it (the game's object
// files end there exactly). Where that first byte could also be a chunk
// encoding (classes 0 to 3 of custom objects), the length after it, made of
// the header's flags and the first letter of its name, is beyond any saved
// game. A stream of unknown size is left to the reader.
bool IsObjectDataFileStart(const uint8_t* start, size_t got, wxFileOffset size)
{
    constexpr size_t ObjectStart = ObjectHeaderSize + ChunkHeaderSize;
    if (got < ObjectStart || size == wxInvalidOffset || !IsObjectClass(HeaderClass(start))
        || start[ObjectHeaderSize] > MaxCompressionType)
        return false;
    ByteReader asObject(start, got), asSave(start, got);
    asObject.Skip(ObjectHeaderSize + 1);  // past the header and the chunk's encoding
    const bool endsAsObject = ObjectStart + uint64_t(asObject.U32LE()) == uint64_t(size);
    const uint8_t saveEncoding = asSave.U8();
    const bool couldBeSave = saveEncoding <= MaxCompressionType
                             && ChunkHeaderSize + uint64_t(asSave.U32LE()) <= SaveGameFile::MaxFileSize;
    return endsAsObject && !couldBeSave;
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

SaveGameFile::SaveGameFile(const wxString& path, const ObjectCatalogue& catalogue)
    : LocoFile(path), m_catalogue(catalogue)
{
    wxString problem;
    wxFile file;
    if (OpenRegularFile(path, file, problem) && file.Length() > wxFileOffset(MaxFileSize))
        problem = wxString::Format("at %lld bytes it is too large to be a saved game",
                                   static_cast<long long>(file.Length()));
    if (!problem.empty()) {
        m_problem = problem;
        wxLogError("Cannot open %s: %s", NameOf(path), AsSentence(m_problem));
        return;
    }
    wxFileInputStream in(file);
    Load(in);
}

SaveGameFile::SaveGameFile(wxInputStream& in, const wxString& path, const ObjectCatalogue& catalogue)
    : LocoFile(path), m_catalogue(catalogue)
{
    Load(in);
}

SaveGameFile::SaveGameFile(wxInputStream& in, const wxString& path, const ObjectCatalogue& catalogue, QuietRead)
    : LocoFile(path), m_catalogue(catalogue)
{
    wxLogNull quiet;
    NoProgress progress;
    m_problem = ReadWithinMemory(in, progress);
    if (!m_problem.empty())
        Clear();
}

SaveGameFile::~SaveGameFile() = default;

void SaveGameFile::NoteChanged()
{
    if (m_openGroups > 0) {
        m_changedInGroup = true;  // told once, when the group ends
        return;
    }
    ++m_changeCount;
    if (m_onChanged)
        m_onChanged();
}

void SaveGameFile::Load(wxInputStream& in)
{
    {
        // Streams log their own read errors; the reader reports each problem once.
        wxLogNull quiet;
        std::unique_ptr<Progress> progress = StartProgress({"Reading savegame...", 100, false});
        m_problem = ReadWithinMemory(in, *progress);
    }
    if (!m_problem.empty()) {
        Clear();
        if (m_refusal.empty())
            m_refusal = wxString::Format("Cannot open %s: %s", NameOf(m_path), AsSentence(m_problem));
        wxLogError("%s", m_refusal);
        return;
    }
    NoteChecksum();
    AnalyseWorld();
}

// The world's references decide which objects may be taken away.
void SaveGameFile::AnalyseWorld()
{
    const Block* tiles = nullptr;
    for (const SaveChunk& chunk : m_blocks)
        if (chunk.role == ChunkRole::Tiles)
            tiles = chunk.block.get();
    m_objDataList->SetWorldUse(WorldUse::Analyse(*m_objDataList, m_gameData, tiles, m_catalogue));
}

// Sizes pass their caps before anything is allocated for them, yet the
// memory may still not be there; the file is then refused like any other.
wxString SaveGameFile::ReadWithinMemory(wxInputStream& in, Progress& progress)
{
    try {
        return Read(in, progress);
    } catch (const std::bad_alloc&) {
        Clear();
        m_refusal.clear();
        return OutOfMemory;
    }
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
T* SaveGameFile::ReadChunk(ChunkRole role, wxInputStream& in, wxString& problem, const Extra&... extra)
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
    wxString problem = CheckNotObjectDataFile(in);
    if (!problem.empty())
        return problem;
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
    std::vector<ObjDataFile> packed;
    for (const SaveChunk& chunk : m_blocks)
        if (chunk.role == ChunkRole::PackedObject)
            packed.push_back(ObjDataFile::FromPacked(chunk.packedHeader, *chunk.block));
    if (!(m_objDataList = ReadChunk<ObjDataListBlock>(ChunkRole::ObjectTable, in, problem, m_catalogue, packed)))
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

// Told apart before any chunk is read: decoding an object file's header as
// a chunk only ends in a message about an invalid encoding.
wxString SaveGameFile::CheckNotObjectDataFile(wxInputStream& in)
{
    uint8_t start[ObjectHeaderSize + ChunkHeaderSize];
    const size_t got = ReadUpTo(in, start, sizeof start);
    if (got > 0 && in.Ungetch(start, got) != got)
        return OutOfMemory;
    const wxFileOffset length = in.GetLength();
    const wxFileOffset here = in.TellI();
    const wxFileOffset size = length == wxInvalidOffset || here == wxInvalidOffset ? wxInvalidOffset : length - here;
    if (!IsObjectDataFileStart(start, got, size))
        return wxString();
    m_notSavedGame = true;
    m_refusal = wxString::Format("%s is an object data file, not a saved game", NameOf(m_path));
    return "it is an object data file, not a saved game";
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
    m_notSavedGame = true;  // until the fields say otherwise
    if (m_fileType == uint8_t(GameFileType::Scenario)) {
        m_refusal = wxString::Format("%s: %s", NameOf(m_path), ScenarioRefusal);
        return ScenarioRefusal;
    }
    if (m_fileType != SavedGameType) {
        const wxString kind = GameFileTypeName(m_fileType);
        return wxString::Format("it is not a saved game (its header says file type %u, %s)", unsigned(m_fileType),
                                kind.empty() ? wxString("which the game does not use") : kind);
    }
    if (!(m_flags & SaveDetailsFlag))
        return wxString::Format("it is not a saved game (its header flags 0x%02X lack the save details 0x08)",
                                unsigned(m_flags));
    m_notSavedGame = false;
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
        // Kept as they came, so that a save brings them as the game packed
        // them; read as object data, so they can stand for slots.
        const int objectClass = HeaderClass(header.data());
        const bool read = IsObjectClass(objectClass)
                              ? ReadChunk<ObjDataBlock>(ChunkRole::PackedObject, in, problem, Block::Encoding::AsRead,
                                                        objectClass, ObjectClassFixedSize(objectClass),
                                                        ObjectClassStringTables(objectClass)) != nullptr
                              : ReadChunk<Block>(ChunkRole::PackedObject, in, problem, Block::Encoding::AsRead) != nullptr;
        if (!read)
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
        m_storedChecksum = ByteReader(stored, sizeof stored).U32LE();
    else
        m_trailingBytes = got;
    std::vector<uint8_t> rest(TrailerReadStep);
    for (size_t n; (n = ReadUpTo(in, rest.data(), rest.size())) > 0;)
        m_trailingBytes += n;
    return wxString();
}

// The game refuses such a file, so the user hears of it once, as a warning;
// the editor can still read it, and the next save mends it.
void SaveGameFile::NoteChecksum() const
{
    const wxString name = NameOf(m_path);
    if (!m_hasStoredChecksum)
        wxLogWarning("%s: it ends without a checksum (the game would refuse it); saving writes one.", name);
    else if (m_storedChecksum != m_computedChecksum)
        wxLogWarning("%s: its checksum does not match its contents (the game would refuse it); saving writes a "
                     "correct one.",
                     name);
    if (m_hasStoredChecksum && m_trailingBytes > 0)
        wxLogWarning("%s: it has %zu bytes after its checksum, which the game does not write; saving drops them.",
                     name, m_trailingBytes);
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
    return Save(path, Backup::Keep);
}

bool SaveGameFile::Save(const wxString& path, Backup backup)
{
    if (!IsOk()) {
        wxLogError("Cannot save %s: the saved game was not read.", NameOf(path));
        return false;
    }
    // Locks keep every edit from breaking the world; should one slip
    // through, the file is left as it is.
    const std::vector<wxString> blockers = m_objDataList->FindSaveBlockers();
    if (!blockers.empty()) {
        wxString why;
        for (const wxString& line : blockers)
            why << "\n" << line;
        wxLogError("Cannot save %s: the game could not load it:%s", NameOf(path), why);
        return false;
    }
    PrepareForSave();
    // Through a link, the file it points to is replaced and the link stays.
    wxString target, problem;
    if (!ResolveFileLinks(path, target, problem))
        problem = wxString::Format("its link cannot be followed (%s); the file is unchanged", problem);
    else if ((problem = WhyNotAFile(target)).empty())  // a folder, pipe or device keeps its name
        problem = WriteAtomically(target, backup);
    if (problem.empty()) {
        // The file now holds what memory holds, with a checksum that matches.
        m_hasStoredChecksum = true;
        m_storedChecksum = m_computedChecksum = m_checksum;
        m_trailingBytes = 0;
        return true;
    }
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
    UpdatePackedObjects();
}

// A packed object stays byte for byte unless the player took its object out
// (or, unpacking, the game directory has it); packing adds every carried
// object of the directory that is not the base game's own and not packed yet.
void SaveGameFile::UpdatePackedObjects()
{
    const ObjDataListBlock& table = *m_objDataList;
    BlockList packed, others, candidates;
    for (SaveChunk& chunk : m_blocks)
        (chunk.role == ChunkRole::PackedObject ? candidates : others).push_back(std::move(chunk));
    // One taken out at an earlier save and ticked again comes back.
    for (SaveChunk& chunk : m_droppedPacked)
        candidates.push_back(std::move(chunk));
    m_droppedPacked.clear();
    for (SaveChunk& chunk : candidates) {
        const uint8_t* header = chunk.packedHeader.data();
        const bool takenOut = !table.CarriesObject(header) && !table.WasPackedWithoutSlot(header);
        const bool unpacked = m_packing == Packing::Unpack && m_catalogue.FindInstalled(header);
        // The save's objects refer to their chunk's data, so a chunk dropped stays in memory.
        (unpacked ? m_unpacked : takenOut ? m_droppedPacked : packed).push_back(std::move(chunk));
    }
    if (m_packing == Packing::Pack) {
        for (int objectClass = 0; objectClass < ObjectClassCount; ++objectClass) {
            for (const wxString& name : table.GetSelected(objectClass)) {
                const ObjDataFile* entry = table.EntryOf(objectClass, name);
                if (!entry || entry->IsPacked() || table.IsLackedEntry(*entry)
                    || IsBaseGameObject(objectClass, entry->GetHeader().data() + HeaderNameOffset))
                    continue;
                const bool already = std::any_of(packed.begin(), packed.end(), [&](const SaveChunk& chunk) {
                    return chunk.packedHeader == entry->GetHeader();
                });
                PackedChunk read;
                wxString problem;
                if (already)
                    continue;
                if (!ReadObjectForPacking(*entry, read, problem)) {
                    wxLogWarning("%s was not packed into the saved game: %s.", entry->GetName(), problem);
                    continue;
                }
                SaveChunk chunk{ChunkRole::PackedObject, std::move(read.chunk), {}};
                std::copy(read.header.begin(), read.header.end(), chunk.packedHeader.begin());
                packed.push_back(std::move(chunk));
            }
        }
    }
    // They stand after the header and the save details.
    m_blocks.clear();
    for (size_t i = 0; i < others.size(); ++i) {
        m_blocks.push_back(std::move(others[i]));
        if (m_blocks.back().role == ChunkRole::SaveDetails)
            for (SaveChunk& chunk : packed)
                m_blocks.push_back(std::move(chunk));
    }
    m_packedCount = uint16_t(std::min<size_t>(packed.size(), UINT16_MAX));
    Block& header = *m_blocks.front().block;
    header[PackedCountOffset] = uint8_t(m_packedCount & 0xFF);
    header[PackedCountOffset + 1] = uint8_t(m_packedCount >> 8);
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
// failure at any step leaves the player's file under its own name. Until then
// the new file has no name where the system allows, so nothing of it outlives
// a save cut short.
wxString SaveGameFile::WriteAtomically(const wxString& path, Backup backup)
{
    FileOps& ops = GetFileOps();
    wxString temp, reason;
    FileOps::Handle handle = -1;
    if (!ops.CreateTemp(path, temp, handle, reason))
        return wxString::Format("cannot create a temporary file in its folder (%s); the file is unchanged", reason);
    uint64_t length = 0;
    wxString problem = WriteTemp(ops, handle, length);
    if (problem.empty())
        problem = VerifyTemp(ops, handle, length, path);
    if (problem.empty() && !ops.Name(handle, path, temp, reason))
        problem = wxString::Format("cannot give the new file a name in its folder (%s)", reason);
    if (!ops.Close(handle, reason) && problem.empty())
        problem = wxString::Format("cannot close the new file (%s)", reason);
    if (!problem.empty()) {
        if (!temp.empty())
            ops.Remove(temp, reason);
        return problem + "; the file is unchanged";
    }
    return Replace(ops, temp, path, backup);
}

wxString SaveGameFile::WriteTemp(FileOps& ops, FileOps::Handle handle, uint64_t& length)
{
    wxString reason;
    FileOpsOutputStream out(ops, handle);
    if (!WriteTo(out))
        return wxString::Format("cannot write the new file (%s)", out.GetProblem());
    if (!ops.Sync(handle, reason))
        return wxString::Format("cannot flush the new file to the disk (%s)", reason);
    length = out.Written();
    return wxString();
}

// The new file is read back with the reader that opens saved games, so a
// file that reaches the disk other than it was meant (a failing disk or
// file system, a fault in our own writing) never replaces the player's file.
wxString SaveGameFile::VerifyTemp(FileOps& ops, FileOps::Handle handle, uint64_t length, const wxString& path) const
{
    FileOpsInputStream in(ops, handle, length);
    const SaveGameFile written(in, path, m_catalogue, QuietRead{});
    if (!in.GetProblem().empty())
        return wxString::Format("cannot read the new file back (%s)", in.GetProblem());
    if (!written.IsOk())
        return wxString::Format("the new file does not read back (%s)", written.GetProblem());
    const wxString difference = CompareWith(written);
    if (!difference.empty())
        return wxString::Format("the new file reads back other than it was written (%s)", difference);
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

namespace {

// The exchange has put the new file under the game's name and the previous
// one under the temporary name; only now does an older backup give way.
wxString KeepExchangedAsBackup(FileOps& ops, const wxString& temp, const wxString& path)
{
    const wxString backup = path + ".BAK";
    wxString reason;
    if (ops.Rename(temp, backup, reason))
        return wxString();
    const wxString problem = wxString::Format("cannot rename it to %s (%s)", NameOf(backup), reason);
    wxString undoReason;
    if (ops.ExchangeFiles(temp, path, undoReason) == FileOps::Exchange::Done) {
        ops.Remove(temp, reason);  // the new file again
        return problem + "; the file is unchanged";
    }
    if (undoReason.empty())
        undoReason = "the system cannot swap the files back";
    return wxString::Format("%s, nor put the previous file back (%s); %s is the new file and the previous one is "
                            "kept as %s",
                            problem, undoReason, NameOf(path), NameOf(temp));
}

// Where files cannot be exchanged: the previous file moves to the backup name,
// then the new one into its place, and back again if that fails.
wxString ReplaceByRenames(FileOps& ops, const wxString& temp, const wxString& path)
{
    const wxString backup = path + ".BAK";
    wxString reason;
    if (!ops.Rename(path, backup, reason)) {
        ops.Remove(temp, reason);
        return wxString::Format("cannot rename it to %s (%s); the file is unchanged", NameOf(backup), reason);
    }
    if (ops.Rename(temp, path, reason))
        return wxString();
    const wxString problem = wxString::Format("cannot move the new file into its place (%s)", reason);
    wxString restoreReason;
    const bool restored = ops.Rename(backup, path, restoreReason);
    ops.Remove(temp, reason);
    if (restored)
        return problem + "; the file is unchanged";
    return wxString::Format("%s, nor the previous file back from %s (%s); the previous file is kept as %s", problem,
                            NameOf(backup), restoreReason, NameOf(backup));
}

}  // namespace

// Puts the verified new file at temp in the place of path, the previous file
// becoming path + ".BAK" unless backup says otherwise. Removes temp itself
// when it fails, unless temp then holds the only copy of the previous file.
wxString SaveGameFile::Replace(FileOps& ops, const wxString& temp, const wxString& path, Backup backup)
{
    wxString problem;
    // A rename replaces the file in one step: the name is never missing.
    if (backup == Backup::Replace || !wxFileName::FileExists(path)) {
        wxString reason;
        if (!ops.Rename(temp, path, reason)) {
            const wxString problemText = wxString::Format("cannot move the new file into its place (%s)", reason);
            ops.Remove(temp, reason);
            return backup == Backup::Replace ? problemText + "; the file is unchanged" : problemText;
        }
    } else {
        wxString reason;
        switch (ops.ExchangeFiles(temp, path, reason)) {
        case FileOps::Exchange::Done:
            problem = KeepExchangedAsBackup(ops, temp, path);
            break;
        case FileOps::Exchange::Failed:
            ops.Remove(temp, reason);
            return wxString::Format("cannot move the new file into its place (%s); the file is unchanged", reason);
        case FileOps::Exchange::NotSupported:
            problem = ReplaceByRenames(ops, temp, path);
            break;
        }
    }
    if (!problem.empty())
        return problem;
    const wxString dir = wxFileName(path).GetPath();
    wxString reason;
    ops.SyncDirectory(dir.empty() ? wxString(".") : dir, reason);  // the new file is in place already
    return wxString();
}
