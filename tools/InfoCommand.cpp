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
#include "tools/TerminalProgress.h"

namespace {

const char* const EncodingNames[] = {"uncompressed", "run-length", "run-length+repeat", "rotate"};
// The header's flag bits, lowest first.
const char* const FlagNames[] = {"raw", "dump", "title sequence", "save details"};

wxString EncodingName(uint8_t encoding)
{
    return encoding < WXSIZEOF(EncodingNames) ? EncodingNames[encoding] : "invalid";
}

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
    std::vector<size_t> used(ObjectClassCount, 0);
    for (int c = 0; c < ObjectClassCount; ++c)
        for (size_t slot = size_t(ObjectClassFirstSlot(c));
             slot < size_t(ObjectClassFirstSlot(c + 1)) && slot < table.GetSlotCount(); ++slot)
            if (!table.GetSlotName(slot).empty())
                ++used[size_t(c)];
    return used;
}

// Given the game directory: the class's selected objects that it lacks.
wxString MissingText(const ObjDataListBlock& table, int objectClass, bool withCatalogue)
{
    const int missing = withCatalogue ? table.GetMissingCount(objectClass) : 0;
    return missing > 0 ? wxString::Format("  %d not in the game directory", missing) : wxString();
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
    const std::vector<CompanyRecord>& companies = file.GetGameData()->GetCompanies();
    for (size_t i = 0; i < companies.size(); ++i)
        out << wxString::Format("  %2zu %-32s %3zu\n", i, Printable(companies[i].GetName()),
                                companies[i].GetVehicles().size());
    return out;
}

wxString ContentsJson(const SaveGameFile& file, bool withCatalogue)
{
    wxString out = "  \"classes\": [\n";
    const ObjDataListBlock& table = *file.GetObjDataList();
    const std::vector<size_t> used = UsedSlots(table);
    for (int c = 0; c < ObjectClassCount; ++c) {
        const wxString missing =
            withCatalogue ? wxString::Format(", \"missing\": %d", table.GetMissingCount(c)) : wxString();
        out << wxString::Format("    {\"class\": %d, \"name\": %s, \"used\": %zu, \"capacity\": %d%s}%s\n", c,
                                JsonString(ObjectClassName(c)), used[size_t(c)], ObjectClassCapacity(c), missing,
                                c + 1 < ObjectClassCount ? "," : "");
    }
    out << "  ],\n  \"companies\": [\n";
    const std::vector<CompanyRecord>& companies = file.GetGameData()->GetCompanies();
    for (size_t i = 0; i < companies.size(); ++i)
        out << wxString::Format("    {\"index\": %zu, \"name\": %s, \"vehicles\": %zu}%s\n", i,
                                JsonString(companies[i].GetName()), companies[i].GetVehicles().size(),
                                i + 1 < companies.size() ? "," : "");
    return out + "  ],\n";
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

wxString DetailsJson(const SaveGameFile& file)
{
    const SaveDetails details = file.GetHeader2()->GetDetails();
    const auto flag = [&](uint32_t bit) { return (details.challengeFlags & bit) ? "true" : "false"; };
    wxString out;
    out << "  \"company\": " << JsonString(details.company) << ",\n";
    out << "  \"owner\": " << JsonString(details.owner) << ",\n";
    out << "  \"date\": " << JsonString(GameDate::FromDays(details.date).Iso()) << ",\n";
    out << "  \"scenario\": " << JsonString(details.scenario) << ",\n";
    out << wxString::Format("  \"challenge\": {\"progress\": %u, \"completed\": %s, \"failed\": %s, "
                            "\"beatenByOpponent\": %s},\n",
                            unsigned(details.challengeProgress), flag(SaveDetails::ChallengeCompleted),
                            flag(SaveDetails::ChallengeFailed), flag(SaveDetails::ChallengeBeatenByOpponent));
    return out;
}

wxString InfoText(const SaveGameFile& file, bool withCatalogue)
{
    wxString out;
    const uint8_t type = file.GetFileType();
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
        out << wxString::Format("  %3zu  %-22s %u %-18s %10u %10zu\n", ++index, RoleText(chunk),
                                unsigned(block.GetCompression()), EncodingName(block.GetCompression()),
                                unsigned(block.GetStoredLength()), block.GetSize());
    }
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
    wxString out = "{\n";
    out << "  \"file\": " << JsonString(name) << ",\n";
    out << wxString::Format("  \"fileType\": %u,\n  \"flags\": %u,\n  \"packedObjects\": %u,\n  \"version\": %u,\n",
                            unsigned(file.GetFileType()), unsigned(file.GetFlags()), unsigned(file.GetPackedCount()),
                            unsigned(file.GetVersion()));
    out << DetailsJson(file);
    out << "  \"chunks\": [\n";
    size_t index = 0;
    for (const SaveChunk& chunk : file.GetChunks()) {
        const Block& block = *chunk.block;
        out << wxString::Format("    {\"index\": %zu, \"role\": %s, ", index + 1,
                                JsonString(ChunkRoleName(chunk.role)));
        if (chunk.role == ChunkRole::PackedObject)
            out << "\"object\": " << JsonString(PackedName(chunk)) << ", ";
        out << wxString::Format("\"encoding\": %u, \"encodingName\": %s, \"storedLength\": %u, \"decodedLength\": %zu}",
                                unsigned(block.GetCompression()), JsonString(EncodingName(block.GetCompression())),
                                unsigned(block.GetStoredLength()), block.GetSize());
        out << (++index < file.GetChunks().size() ? ",\n" : "\n");
    }
    out << "  ],\n";
    const wxString stored = file.HasStoredChecksum() ? wxString::Format("%u", unsigned(file.GetStoredChecksum()))
                                                     : wxString("null");
    out << wxString::Format("  \"checksum\": {\"stored\": %s, \"computed\": %u, \"matches\": %s},\n", stored,
                            unsigned(file.GetComputedChecksum()),
                            file.HasStoredChecksum() && file.GetStoredChecksum() == file.GetComputedChecksum()
                                ? "true"
                                : "false");
    out << ContentsJson(file, withCatalogue);
    out << wxString::Format("  \"trailingBytes\": %zu\n}\n", file.GetTrailingBytes());
    return out;
}

}  // namespace

int RunInfoCommand(const wxArrayString& args)
{
    SaveArguments options;
    if (!ParseSaveArguments(args, options)) {
        PrintError("usage: kestrin-tool info SAVE.SV5 [--game GAMEDIR] [--json]");
        return ExitUsage;
    }
    InstallTerminalProgress();
    ObjectCatalogue catalogue;
    if (!options.gameDir.empty() && !ReadGameCatalogue(options.gameDir, catalogue))
        return ExitRefused;
    const SaveGameFile file(options.save, catalogue);  // a refusal is logged as one line on stderr
    if (!file.IsOk())
        return ExitRefused;
    const bool withCatalogue = !options.gameDir.empty();
    PrintOut(options.json ? InfoJson(file, wxFileName(options.save).GetFullName(), withCatalogue)
                          : InfoText(file, withCatalogue));
    return ExitOk;
}
