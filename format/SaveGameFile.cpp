#include "format/SaveGameFile.h"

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
#include "format/SaveGameMessages.h"
#include "format/StreamRead.h"
#include "format/WorldUse.h"
#include "objects/ObjDataBlock.h"
#include "objects/ObjectCatalogue.h"
#include "objects/ObjectClass.h"

namespace {

constexpr size_t TrailerReadStep = 64 * 1024;

// What the editor says of a scenario, wherever it meets one.
const char* const ScenarioRefusal = "This filetype is not yet supported!";
const char* const OutOfMemory = "there is not enough memory to read it";

class NoProgress : public Progress {
public:
    void Update(int) override {}
};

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
