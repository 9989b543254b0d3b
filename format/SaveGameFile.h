#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <wx/string.h>

#include "format/FileOps.h"
#include "format/GameEdit.h"
#include "format/LocoFile.h"

class Block;
class CompanyRecord;
class GameDataBlock;
class Header2Block;
class ObjDataListBlock;
class ObjectCatalogue;
class Progress;
struct RequiredAddition;
class wxInputStream;
class wxOutputStream;

// What a chunk of a saved game holds, in file order.
enum class ChunkRole { Header, SaveDetails, PackedObject, ObjectTable, GameState, Tiles };

// "header", "save details", "packed object", "object table", "game state", "tiles".
wxString ChunkRoleName(ChunkRole role);

struct SaveChunk {
    static constexpr size_t PackedHeaderSize = 16;

    ChunkRole role;
    std::unique_ptr<Block> block;
    // Packed objects only: the object's header, which stands raw (not a
    // chunk) before the object's chunk and is written back as read.
    std::array<uint8_t, PackedHeaderSize> packedHeader{};
};

// The chunks of a saved game in file order.
using BlockList = std::vector<SaveChunk>;

// A saved game (.SV5), held decoded: the header chunk, the save details with
// the preview, any packed objects, the object table, the game state and the
// tile elements, then a checksum. A file that cannot be used whole is refused
// whole: one error naming the file and the problem, and no chunks. Its object
// table is read against the catalogue of the game directory, which must
// outlive the file.
class SaveGameFile : public LocoFile {
public:
    static constexpr uint8_t SavedGameType = 0;
    static constexpr uint8_t SaveDetailsFlag = 0x08;
    // The header fields the editor reads: type, flags, packed count, version.
    static constexpr size_t HeaderFieldsSize = 8;
    static constexpr size_t PackedCountOffset = 2;
    // Real saves are a few MB; anything this large is not one, and the cap
    // bounds what reading may allocate.
    static constexpr size_t MaxFileSize = size_t(256) << 20;
    static constexpr size_t MaxDecodedSize = size_t(256) << 20;
    // The byte sum that ends the file.
    static constexpr size_t ChecksumSize = 4;

    // Reads the whole file behind a progress report.
    SaveGameFile(const wxString& path, const ObjectCatalogue& catalogue);
    // Reads a saved game from a stream; path names it in messages and is
    // where Save writes by default.
    SaveGameFile(wxInputStream& in, const wxString& path, const ObjectCatalogue& catalogue);
    ~SaveGameFile() override;
    SaveGameFile(const SaveGameFile&) = delete;
    SaveGameFile& operator=(const SaveGameFile&) = delete;

    bool IsOk() const { return !m_blocks.empty(); }
    // Whether the file was refused for not being a saved game at all (a
    // scenario, a landscape, another kind of file), which the game refuses too.
    bool IsNotSavedGame() const { return m_notSavedGame; }
    // Why the file was refused; empty when it was read.
    const wxString& GetProblem() const { return m_problem; }

    // Whether a save keeps the file it replaces as path + ".BAK".
    enum class Backup { Keep, Replace };

    // Brings the chunks up to date with the edits, then replaces the file at
    // path with a new one (every chunk uncompressed, a fresh checksum), keeping
    // the old file as path + ".BAK". The new file is read back before it takes
    // the old one's place and must hold exactly what was meant. On failure the
    // file at path is as it was and one error says why.
    bool Save(const wxString& path) override;
    // The same; with Backup::Replace the file at path gives way to the new one
    // and an existing .BAK stays as it is.
    bool Save(const wxString& path, Backup backup);
    // Writes the whole file to out as Save does, without preparing the chunks.
    // False when the stream refused a byte.
    bool WriteTo(wxOutputStream& out);

    void AddToChecksum(uint8_t byte) override;
    void AddToChecksum(const uint8_t* data, size_t size) override;

    Header2Block* GetHeader2() { return m_header2; }
    ObjDataListBlock* GetObjDataList() { return m_objDataList; }
    GameDataBlock* GetGameData() { return m_gameData; }
    const Header2Block* GetHeader2() const { return m_header2; }
    const ObjDataListBlock* GetObjDataList() const { return m_objDataList; }
    const GameDataBlock* GetGameData() const { return m_gameData; }

    uint8_t GetFileType() const { return m_fileType; }
    uint8_t GetFlags() const { return m_flags; }
    uint16_t GetPackedCount() const { return m_packedCount; }
    uint32_t GetVersion() const { return m_version; }

    const BlockList& GetChunks() const { return m_blocks; }
    const ObjectCatalogue& GetCatalogue() const { return m_catalogue; }

    // What saving does with the objects packed inside the save: keep them
    // (those the player took out go), also pack every carried object of the
    // game directory that is not the base game's own (so the save loads
    // where only the base game is installed), or drop those the game
    // directory has.
    enum class Packing { Keep, Pack, Unpack };
    // A change of it is an edit.
    void SetPacking(Packing packing);
    Packing GetPacking() const { return m_packing; }

    // The edits of the pages and the tool, each answered with what it came
    // to; a refused one changes nothing. Every edit done is noted (a tick
    // or an untick that changes nothing too, as a click on the page is), and
    // whoever shows the file hears of it through the listener. Reading and
    // saving are no edits.
    EditOutcome Tick(const ObjDataFile& object);
    EditOutcome Untick(const ObjDataFile& object);
    EditOutcome Allow(size_t company, const wxString& vehicle);
    EditOutcome Deny(size_t company, const wxString& vehicle);
    // "Check all" and "Uncheck all": noted only when the company's vehicles change.
    EditOutcome AllowAll(size_t company);
    EditOutcome DenyAll(size_t company);
    // The vehicles a company may be given, once for each time the vehicle
    // selection names them, in the lists' order: by description, then by
    // file name; those the game directory lacks after them, by name.
    // AllowAll and DenyAll go through them in this order.
    std::vector<ListedVehicle> ListVehicles() const;
    // Company company's record (below GameState::CompanyCount), to read; the saved
    // game must hold the game's state.
    const CompanyRecord& GetCompany(size_t company) const;
    // Several steps in order, all or nothing, noted once.
    EditOutcome Edit(const std::vector<EditStep>& steps);
    // Adds the required objects the carried ones lack, where they can be
    // placed (RequiredObjects.h); noted when it added any.
    RequiredAddition AddRequired();

    // While one lives, the edits made are noted once, when it goes, if any
    // was done. A trial takes every edit back when it goes and notes nothing.
    class EditGroup {
    public:
        enum class Kind { Keep, Trial };
        explicit EditGroup(SaveGameFile& file, Kind kind = Kind::Keep);
        ~EditGroup();
        EditGroup(const EditGroup&) = delete;
        EditGroup& operator=(const EditGroup&) = delete;
        // Takes back every edit made since the group began.
        void TakeBack();

    private:
        struct Before;  // the selections and the companies' vehicles
        SaveGameFile& m_file;
        Kind m_kind;
        bool m_changedBefore;
        std::unique_ptr<Before> m_before;
    };

    // How many edits were noted since the file was read.
    unsigned GetChangeCount() const { return m_changeCount; }
    // Called after every noted edit; a later listener replaces the earlier one.
    void OnChanged(std::function<void()> listener) { m_onChanged = std::move(listener); }

    // The checksum as stored after the last chunk, if the file has one.
    bool HasStoredChecksum() const { return m_hasStoredChecksum; }
    uint32_t GetStoredChecksum() const { return m_storedChecksum; }
    // The byte sum of everything before the checksum, as read.
    uint32_t GetComputedChecksum() const { return m_computedChecksum; }
    // Bytes after the checksum; saving drops them.
    size_t GetTrailingBytes() const { return m_trailingBytes; }

private:
    // Reads without progress and without a message: the check of a saved file.
    struct QuietRead {};
    SaveGameFile(wxInputStream& in, const wxString& path, const ObjectCatalogue& catalogue, QuietRead);

    void Load(wxInputStream& in);
    void AnalyseWorld();
    void Clear();
    wxString ReadWithinMemory(wxInputStream& in, Progress& progress);
    wxString Read(wxInputStream& in, Progress& progress);
    wxString CheckNotObjectDataFile(wxInputStream& in);
    wxString ReadHeaderFields();
    wxString ReadPackedObjects(wxInputStream& in);
    wxString ReadTrailer(wxInputStream& in);
    template <class T, class... Extra>
    T* ReadChunk(ChunkRole role, wxInputStream& in, wxString& problem, const Extra&... extra);
    wxString ChunkLabel(size_t index) const;
    void NoteChecksum() const;

    void PrepareForSave();
    void UpdatePackedObjects();
    wxString WriteAtomically(const wxString& path, Backup backup);
    wxString VerifyTemp(FileOps& ops, FileOps::Handle handle, uint64_t length, const wxString& path) const;
    wxString CompareWith(const SaveGameFile& written) const;
    wxString Replace(FileOps& ops, const wxString& temp, const wxString& path, Backup backup);

    const ObjectCatalogue& m_catalogue;
    BlockList m_blocks;
    // Packed objects a save left out: taken out (they come back when ticked
    // again), or unpacked.
    BlockList m_droppedPacked;
    BlockList m_unpacked;
    Header2Block* m_header2 = nullptr;
    ObjDataListBlock* m_objDataList = nullptr;
    GameDataBlock* m_gameData = nullptr;
    wxString m_problem;
    wxString m_refusal;  // the whole line that reports m_problem

    bool m_notSavedGame = false;
    Packing m_packing = Packing::Keep;
    uint8_t m_fileType = 0;
    uint8_t m_flags = 0;
    uint16_t m_packedCount = 0;
    uint32_t m_version = 0;

    size_t m_decodedSize = 0;
    uint32_t m_computedChecksum = 0;
    bool m_hasStoredChecksum = false;
    uint32_t m_storedChecksum = 0;
    size_t m_trailingBytes = 0;

    uint32_t m_checksum = 0;  // the running sum of the current save

    void NoteChanged();
    // One step of Edit; whether it changed anything. alone: the edit's only step.
    bool Apply(const EditStep& step, bool alone, EditOutcome& outcome);

    unsigned m_changeCount = 0;
    std::function<void()> m_onChanged;
    int m_openGroups = 0;
    bool m_changedInGroup = false;  // an edit was done while a group is open
};
