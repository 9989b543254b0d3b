/*
 * Moves objects between a saved game and the object folder. Installing takes the entries that the
 * table itself accepts as packed, finds each a free file name and writes it as a header and an
 * uncompressed chunk, ending at the first failure. Packing goes the other way: an object's file is
 * read again and handed over once its header and checksum have been matched. The base-game test
 * stands apart and looks up class and trimmed name in a set parsed once from built-in text.
 */
#include "format/PackedObjects.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/wfstream.h>

#include "format/Block.h"
#include "format/ByteReader.h"
#include "format/FileOps.h"
#include "format/ObjDataListBlock.h"
#include "format/StreamRead.h"
#include "objects/ObjDataBlock.h"
#include "objects/ObjDataFile.h"
#include "objects/ObjectCatalogue.h"
#include "objects/ObjectClass.h"

namespace {

// objects/data/base-objects.tsv: NAME<TAB>CLASS a line.
const char BaseObjectsTsv[] =
#include "BaseObjects.inc"
    ;

using BaseKey = std::pair<int, std::string>;

std::string TrimmedName(const uint8_t* nameBytes8)
{
    // The length is passed explicitly because a name that fills the field has no terminator.
    std::string name(reinterpret_cast<const char*>(nameBytes8), HeaderNameSize);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\0'))
        name.pop_back();
    return name;
}

const std::set<BaseKey>& BaseObjects()
{
    // Parsed on the first call and only read afterwards. A line "ABC<TAB>3" becomes the key {3,
    // "ABC"}; one without a tab is skipped.
    static const std::set<BaseKey> objects = [] {
        std::set<BaseKey> parsed;
        const std::string text(BaseObjectsTsv);
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            const std::string line = text.substr(start, end - start);
            const size_t tab = line.find('\t');
            if (tab != std::string::npos)
                parsed.emplace(std::atoi(line.c_str() + tab + 1), line.substr(0, tab));
            // After a last line without a newline this lands beyond the size, which ends the loop.
            start = end + 1;
        }
        return parsed;
    }();
    return objects;
}

// Up to 9,999 other names, as the game counts a taken name's last
// characters up: NAME1, NAME2, ..., NAM10, ...
wxString FreeFileName(const wxString& objDataDir, const wxString& name, const ObjectCatalogue& catalogue)
{
    const auto taken = [&](const wxString& candidate) {
        // An empty name counts as taken, so it moves on to the numbered ones. Both spellings of
        // the extension are tried, since they are different files where the file system minds
        // case.
        return candidate.empty() || catalogue.FindObjectNoCase(candidate)
               || wxFileName::Exists(wxFileName(objDataDir, candidate + ".DAT").GetFullPath())
               || wxFileName::Exists(wxFileName(objDataDir, candidate + ".dat").GetFullPath());
    };
    if (!taken(name))
        return name;
    for (int n = 1; n < 10000; ++n) {
        const wxString digits = wxString::Format("%d", n);
        // The number replaces the tail only as far as the length limit demands: with 8 characters,
        // "STATION1" becomes "STATIO10" for 10, while "ABC" becomes "ABC1" for 1. The min keeps
        // the unsigned subtraction from wrapping.
        const wxString candidate = name.Left(HeaderNameSize - std::min(HeaderNameSize, digits.length())) + digits;
        if (!taken(candidate))
            return candidate;
    }
    return wxString();
}

}  // namespace

bool IsBaseGameObject(int objectClass, const uint8_t* nameBytes8)
{
    // The class is part of the key, so a base game name under another class does not match.
    return BaseObjects().count({objectClass, TrimmedName(nameBytes8)}) != 0;
}

std::vector<const ObjDataFile*> FindInstallable(const ObjDataListBlock& table)
{
    // The pointers are borrowed from the table's entries and must not outlive them.
    std::vector<const ObjDataFile*> installable;
    for (const auto& packed : table.GetPackedEntries())
        if (table.IsPackedEntry(*packed))
            installable.push_back(packed.get());
    return installable;
}

// The file holds the header, then one uncompressed chunk with the data: any
// encoding loads, and the checksum is over the decoded data.
InstallOutcome InstallPackedObjects(const ObjDataListBlock& table, const wxString& objDataDir)
{
    InstallOutcome outcome;
    std::vector<wxString> namesTaken;
    for (const ObjDataFile* object : FindInstallable(table)) {
        // Two packed objects of one name: the second must not take the first's file.
        wxString name = FreeFileName(objDataDir, PackedFileName(object->GetHeader()), table.GetCatalogue());
        for (int n = 1; std::find(namesTaken.begin(), namesTaken.end(), name) != namesTaken.end() && n < 10000; ++n)
            name = FreeFileName(objDataDir, PackedFileName(object->GetHeader()).Left(7) + wxString::Format("%d", n),
                                table.GetCatalogue());
        // Files written before this point stay in place and remain listed in the outcome.
        if (name.empty()) {
            outcome.problem = PackedFileName(object->GetHeader()) + ".DAT: every name like it is taken";
            return outcome;
        }
        const std::vector<uint8_t>& data = *object->GetPackedData();
        std::vector<uint8_t> bytes(object->GetHeader().begin(), object->GetHeader().end());
        // The chunk starts with one encoding byte and a four-byte little-endian length: 300 bytes
        // of data give 2C 01 00 00. The offset below counts on a header of ObjectHeaderSize bytes.
        bytes.push_back(uint8_t(CompressionType::Uncompressed));
        bytes.resize(bytes.size() + 4);
        PutU32LE(bytes.data() + ObjectHeaderSize + 1, uint32_t(data.size()));
        bytes.insert(bytes.end(), data.begin(), data.end());
        const wxString path = wxFileName(objDataDir, name + ".DAT").GetFullPath();
        const wxString problem = WriteFileAtomically(path, bytes.data(), bytes.size());
        if (!problem.empty()) {
            outcome.problem = name + ".DAT: " + problem;
            return outcome;
        }
        // Recorded only after a successful write, so a name whose write failed is never listed.
        namesTaken.push_back(name);
        outcome.written.push_back(path);
    }
    return outcome;
}

bool ReadObjectForPacking(const ObjDataFile& entry, PackedChunk& packed, wxString& problem)
{
    wxFile file;
    if (!OpenRegularFile(entry.GetPath(), file, problem))
        return false;
    // Header and chunk come from this one stream, so the header must be read first to leave it at
    // the chunk.
    wxFileInputStream in(file);
    ObjDataFile::Header header;
    int objectClass = 0;
    problem = ReadObjectHeader(in, header, objectClass);
    if (problem.empty() && header != entry.GetHeader())
        problem = "its header is no longer the one read at start-up";
    if (!problem.empty())
        return false;
    auto chunk = std::make_unique<Block>(in, Block::Encoding::AsRead);
    if (!chunk->IsOk()) {
        problem = chunk->GetProblem();
        return false;
    }
    // An unchanged header does not vouch for the data behind it, so the checksum stored there is
    // compared with one computed from the chunk just read.
    const uint32_t stored = ByteReader(header.data() + HeaderChecksumOffset, sizeof(uint32_t)).U32LE();
    if (ObjectDataChecksum(header.data(), chunk->GetData().data(), chunk->GetSize()) != stored) {
        problem = "its checksum does not match its data";
        return false;
    }
    // Filled only after the checks, so a failure leaves the caller's chunk as it was.
    packed.header.assign(header.begin(), header.end());
    packed.chunk = std::move(chunk);
    return true;
}
