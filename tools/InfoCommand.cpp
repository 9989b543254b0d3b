/*
 * Reports what a saved game's file is made of, as aligned text or as JSON: header fields, game
 * details, chunks, checksum, object slots by class, and companies. RunInfoCommand opens the save
 * and hands it to InfoText or InfoJson, which build the whole report as one string before it is
 * printed. Both share the helpers that name encodings and packed objects and count used slots, so
 * the two forms agree on these. withCatalogue is passed down to the parts that count objects the
 * game directory lacks, as that count is shown only when a directory was given.
 */
#include <wx/cmdline.h>
#include <wx/filename.h>

#include "format/Block.h"
#include "format/GameDataBlock.h"
#include "format/GameDate.h"
#include "format/GameFileType.h"
#include "format/Header2Block.h"
#include "format/ObjDataListBlock.h"
#include "format/SaveGameFile.h"
#include "objects/ObjectCatalogue.h"
#include "objects/ObjectClass.h"
#include "tools/Commands.h"
#include "tools/Json.h"

namespace {

// The position in the array is the encoding's number, so the order must not change.
const char* const EncodingNames[] = {"uncompressed", "run-length", "run-length+repeat", "rotate"};
// The header's flag bits, lowest first.
const char* const FlagNames[] = {"raw", "dump", "title sequence", "save details"};

// The encoding is a byte that can hold numbers without a name, so it is checked against the array
// first: 3 gives "rotate", 4 gives "invalid".
wxString EncodingName(uint8_t encoding)
{
    return encoding < WXSIZEOF(EncodingNames) ? EncodingNames[encoding] : "invalid";
}

// Flags of 0x05 give "raw, title sequence". Bits above the named ones add nothing, so 0x10 gives
// an empty text; InfoText prints the number beside the names, where such bits still show.
wxString FlagsText(uint8_t flags)
{
    wxString names;
    for (size_t bit = 0; bit < WXSIZEOF(FlagNames); ++bit)
        if (flags & (1u << bit))
            names += (names.empty() ? "" : ", ") + wxString(FlagNames[bit]);
    return names;
}

// A packed object's name from its raw header, trailing blanks and zeros cut.
wxString PackedName(const SaveChunk& chunk)
{
    const uint8_t* name = chunk.packedHeader.data() + HeaderNameOffset;
    size_t length = HeaderNameSize;
    // The name fills a field of fixed width and need not end in a zero, so its length is found
    // from the back. A field of blanks alone ends at length 0; testing the length first keeps the
    // loop from reading before the field. Callers check that the chunk is a packed object before
    // they ask for its name.
    while (length > 0 && (name[length - 1] == ' ' || name[length - 1] == 0))
        --length;
    return BytesToString(name, length);
}

wxString RoleText(const SaveChunk& chunk)
{
    if (chunk.role != ChunkRole::PackedObject)
        return ChunkRoleName(chunk.role);
    return ChunkRoleName(chunk.role) + " " + Printable(PackedName(chunk));
}

// Non-empty slots in each class's range.
std::vector<size_t> UsedSlots(const ObjDataListBlock& table)
{
    // Indexed by class number, with a zero for classes that use no slot, so callers can look up
    // each class without a check.
    std::vector<size_t> used(ObjectClassCount, 0);
    for (int c = 0; c < ObjectClassCount; ++c)
        for (size_t slot : table.GetClassSlots(c))
            if (!table.GetSlotName(slot).empty())
                ++used[size_t(c)];
    return used;
}

// Given the game directory: the class's selected objects that it lacks.
wxString MissingText(const ObjDataListBlock& table, int objectClass, bool withCatalogue)
{
    // Without a game directory the count is taken as 0 and no note appears. The text therefore
    // looks the same for "none missing" and "not checked"; the JSON tells them apart, with a
    // "missing" of 0 against no such member.
    const int missing = withCatalogue ? table.GetHealth(objectClass).lacked : 0;
    return missing > 0 ? wxString::Format("  %d %s", missing, NotInGameDirectoryText) : wxString();
}

wxString ContentsText(const SaveGameFile& file, bool withCatalogue)
{
    wxString out = "objects (used/capacity):\n";
    const ObjDataListBlock& table = *file.GetObjDataList();
    const std::vector<size_t> used = UsedSlots(table);
    for (int c = 0; c < ObjectClassCount; ++c)
        out << wxString::Format("  %2d %-16s %3zu/%d%s\n", c, ObjectClassName(c), used[size_t(c)],
                                ObjectClassCapacity(c), MissingText(table, c, withCatalogue));
    out << "companies (flagged vehicles):\n";
    const GameDataBlock& state = *file.GetGameData();
    const std::vector<CompanyRecord>& companies = state.GetCompanies();
    for (size_t i = 0; i < companies.size(); ++i)
        out << wxString::Format("  %2zu %-32s %3zu\n", i, Printable(companies[i].GetName()),
                                companies[i].GetVehicles().size());
    return out;
}

void AddContentsJson(const SaveGameFile& file, bool withCatalogue, Json& out)
{
    const ObjDataListBlock& table = *file.GetObjDataList();
    const std::vector<size_t> used = UsedSlots(table);
    Json& classes = out["classes"] = Json::array();
    for (int c = 0; c < ObjectClassCount; ++c) {
        Json entry = {{"class", c}, {"name", ObjectClassName(c)}, {"used", used[size_t(c)]},
                      {"capacity", ObjectClassCapacity(c)}};
        if (withCatalogue)
            entry["missing"] = table.GetHealth(c).lacked;
        classes.push_back(entry);
    }
    // Adding this member can move the earlier ones, since ordered_json keeps them in a vector. The
    // classes reference above must not be used from here on.
    Json& companies = out["companies"] = Json::array();
    const GameDataBlock& state = *file.GetGameData();
    // The size is read before the entry is appended, so it is the company's own index, counted
    // from 0 as in the text.
    for (const CompanyRecord& company : state.GetCompanies())
        companies.push_back({{"index", companies.size()}, {"name", company.GetName()},
                             {"vehicles", company.GetVehicles().size()}});
}

// What the "General" page shows beside the preview.
wxString DetailsText(const SaveGameFile& file)
{
    const SaveDetails details = file.GetHeader2()->GetDetails();
    // Where the game says nothing, a blank would look like a fault.
    const wxString challenge = details.ChallengeText();
    wxString out;
    out << "company         " << details.company << "\n";
    out << "owner           " << details.owner << "\n";
    out << "date            " << GameDate::FromDays(details.date).Text() << "\n";
    out << "scenario        " << details.scenario << "\n";
    out << "challenge       " << (challenge.empty() ? wxString("beaten by an opponent") : challenge) << "\n";
    return out;
}

void AddDetailsJson(const SaveGameFile& file, Json& out)
{
    const SaveDetails details = file.GetHeader2()->GetDetails();
    // Each challenge flag gets its own true or false here, where the text report gives a single
    // phrase.
    const auto flag = [&](uint32_t bit) { return (details.challengeFlags & bit) != 0; };
    out["company"] = details.company;
    out["owner"] = details.owner;
    out["date"] = GameDate::FromDays(details.date).Iso();
    out["scenario"] = details.scenario;
    out["challenge"] = {{"progress", details.challengeProgress},
                        {"completed", flag(SaveDetails::ChallengeCompleted)},
                        {"failed", flag(SaveDetails::ChallengeFailed)},
                        {"beatenByOpponent", flag(SaveDetails::ChallengeBeatenByOpponent)}};
}

wxString InfoText(const SaveGameFile& file, bool withCatalogue)
{
    wxString out;
    const uint8_t type = file.GetFileType();
    // Empty for a type number without a name; the number is printed either way.
    const wxString typeName = GameFileTypeName(type);
    out << wxString::Format("file type       %u (%s)\n", unsigned(type), typeName.empty() ? wxString("unknown") : typeName);
    out << wxString::Format("flags           0x%02X (%s)\n", unsigned(file.GetFlags()), FlagsText(file.GetFlags()));
    out << wxString::Format("packed objects  %u\n", unsigned(file.GetPackedCount()));
    out << wxString::Format("version         0x%X\n", unsigned(file.GetVersion()));
    out << DetailsText(file);
    out << "chunks:\n";
    out << wxString::Format("  %3s  %-22s %-20s %10s %10s\n", "#", "role", "encoding", "stored", "decoded");
    size_t index = 0;
    for (const SaveChunk& chunk : file.GetChunks()) {
        const Block& block = *chunk.block;
        // Raised before use, so chunks count from 1, as they do in the JSON. The encoding's digit,
        // a blank and the 18 wide name together fill the 20 columns under the "encoding" heading.
        out << wxString::Format("  %3zu  %-22s %u %-18s %10u %10zu\n", ++index, RoleText(chunk),
                                unsigned(block.GetCompression()), EncodingName(block.GetCompression()),
                                unsigned(block.GetStoredLength()), block.GetSize());
    }
    // A file without a stored checksum is still reported, with the computed value alone, so
    // "missing" is kept apart from "differs".
    if (file.HasStoredChecksum())
        out << wxString::Format("checksum        stored 0x%08X, computed 0x%08X (%s)\n",
                                unsigned(file.GetStoredChecksum()), unsigned(file.GetComputedChecksum()),
                                file.GetStoredChecksum() == file.GetComputedChecksum() ? "matches" : "differs");
    else
        out << wxString::Format("checksum        missing, computed 0x%08X\n", unsigned(file.GetComputedChecksum()));
    if (file.GetTrailingBytes() > 0)
        out << wxString::Format("trailing bytes  %zu after the checksum\n", file.GetTrailingBytes());
    return out + ContentsText(file, withCatalogue);
}

wxString InfoJson(const SaveGameFile& file, const wxString& name, bool withCatalogue)
{
    Json out = {{"file", name}, {"fileType", file.GetFileType()}, {"flags", file.GetFlags()},
                {"packedObjects", file.GetPackedCount()}, {"version", file.GetVersion()}};
    AddDetailsJson(file, out);
    Json& chunks = out["chunks"] = Json::array();
    for (const SaveChunk& chunk : file.GetChunks()) {
        const Block& block = *chunk.block;
        // The array's size before the append, plus 1: the first chunk gets index 1.
        Json entry = {{"index", chunks.size() + 1}, {"role", ChunkRoleName(chunk.role)}};
        if (chunk.role == ChunkRole::PackedObject)
            entry["object"] = PackedName(chunk);
        entry["encoding"] = block.GetCompression();
        entry["encodingName"] = EncodingName(block.GetCompression());
        entry["storedLength"] = block.GetStoredLength();
        entry["decodedLength"] = block.GetSize();
        chunks.push_back(entry);
    }
    // Without a stored checksum "stored" is null and "matches" is false, so a reader must look at
    // "stored" to tell a missing checksum from a wrong one. The chunks reference must not be used
    // after this, as adding a member may move it.
    out["checksum"] = {
        {"stored", file.HasStoredChecksum() ? Json(file.GetStoredChecksum()) : Json()},
        {"computed", file.GetComputedChecksum()},
        {"matches", file.HasStoredChecksum() && file.GetStoredChecksum() == file.GetComputedChecksum()}};
    AddContentsJson(file, withCatalogue, out);
    out["trailingBytes"] = file.GetTrailingBytes();
    // Two levels put each member of the report on its own line, and each chunk, class and company
    // on one line within its array. With the default of 1 a whole array would stand on a single
    // line.
    return JsonText(out, 2);
}

}  // namespace

int RunInfoCommand(const wxCmdLineParser& line)
{
    const ArgumentSave opened(line);
    if (!opened.file)
        return ExitRefused;
    // An empty path means that no directory was given.
    const bool withCatalogue = !opened.options.gameDir.empty();
    PrintOut(opened.options.json ? InfoJson(*opened.file, wxFileName(opened.options.save).GetFullName(), withCatalogue)
                                 : InfoText(*opened.file, withCatalogue));
    // A checksum that differs or objects that are missing do not change the exit code; they are
    // only reported.
    return ExitOk;
}
