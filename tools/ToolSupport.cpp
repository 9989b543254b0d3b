/*
 * Gives the commands their common steps: reading the save and game directory from the parsed line,
 * opening the save, checking paths, printing and writing output. Constructing an ArgumentSave runs
 * the whole opening chain: the game directory's listing becomes a catalogue, and the save is then
 * read against it. The checks and writes that fail print their reason to stderr and return false.
 */
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include <wx/cmdline.h>
#include <wx/file.h>
#include <wx/filename.h>

#include "format/FileOps.h"
#include "format/SaveGameFile.h"
#include "objects/ObjectCatalogue.h"
#include "tools/Commands.h"
#include "tools/TerminalProgress.h"

SaveArguments::SaveArguments(const wxCmdLineParser& line)
    : save(line.GetParam(0)), json(line.Found(OptionName::AsJson))
{
    line.Found(OptionName::Game, &gameDir);
}

wxString ObjDataPath(const wxString& gameDir)
{
    return wxFileName(gameDir, "ObjData").GetFullPath();
}

// Tells a missing directory from one that cannot be read; the listing is usable only when this
// returns true.
bool ListObjData(const wxString& gameDir, ObjDataListing& listing)
{
    listing = ReadObjDataListing(gameDir);
    if (!listing.found)
        PrintError(wxString::Format("%s: there is no ObjData directory to read", gameDir));
    else if (!listing.listed)
        PrintError(wxString::Format("%s: the directory cannot be read: %s", ObjDataPath(gameDir), listing.problem));
    return listing.found && listing.listed;
}

// An empty gameDir leaves the catalogue as the caller passed it. notSavedGame may be null, and is
// written only when the file itself is refused, not when the game directory fails.
std::unique_ptr<SaveGameFile> OpenSave(const wxString& save, const wxString& gameDir, ObjectCatalogue& catalogue,
                                       bool* notSavedGame)
{
    InstallTerminalProgress();
    if (!gameDir.empty()) {
        ObjDataListing listing;
        if (!ListObjData(gameDir, listing))
            return nullptr;
        catalogue = ReadListedCatalogue(listing);
    }
    auto file = std::make_unique<SaveGameFile>(save, catalogue);  // a refusal is logged as one line on stderr
    if (!file->IsOk()) {
        if (notSavedGame)
            *notSavedGame = file->IsNotSavedGame();
        return nullptr;
    }
    return file;
}

// Members are initialised in declaration order, so options and catalogue have to be declared
// before file, whose initialiser uses both.
ArgumentSave::ArgumentSave(const wxCmdLineParser& line)
    : options(line), file(OpenSave(options.save, options.gameDir, catalogue, &notSavedGame))
{
}

ArgumentSave::~ArgumentSave() = default;

bool OpenInputFile(const wxString& path, wxFile& file)
{
    wxString problem;
    if (OpenRegularFile(path, file, problem))
        return true;
    PrintError(wxString::Format("Cannot open %s: %s.", wxFileName(path).GetFullName(), problem));
    return false;
}

bool MayWriteOutput(const wxString& output)
{
    const wxString notAFile = WhyNotAFile(output);
    if (notAFile.empty())
        return true;
    PrintError(wxString::Format("%s: cannot be written: %s", output, notAFile));
    return false;
}

void PrintError(const wxString& line)
{
    std::fprintf(stderr, "%s\n", static_cast<const char*>(line.utf8_str()));
}

void PrintOut(const wxString& text)
{
    std::fputs(static_cast<const char*>(text.utf8_str()), stdout);
}

// If the output does not exist yet, equivalent returns false instead of throwing, so it counts as
// a different file.
bool SameFile(const wxString& a, const wxString& b)
{
    std::error_code error;
    return std::filesystem::equivalent(FileSystemPath(a), FileSystemPath(b), error);
}

bool WriteOutputFile(const wxString& input, const wxString& output, const void* data, size_t size)
{
    if (SameFile(input, output)) {
        PrintError(wxString::Format("%s: cannot be written: it is the input file %s", output,
                                    wxFileName(input).GetFullName()));
        return false;
    }
    if (!MayWriteOutput(output))
        return false;
    // Through a link, the file it points to is replaced and the link stays.
    wxString target, problem;
    // Only problem tells success from failure below, so ResolveFileLinks has to fill it whenever
    // it returns false.
    if (ResolveFileLinks(output, target, problem))
        problem = WriteFileAtomically(target, data, size);
    if (problem.empty())
        return true;
    PrintError(wxString::Format("%s: cannot be written: %s", output, problem));
    return false;
}

// Control characters become visible escapes, so a newline in a name prints as \x0A and cannot
// break the line. A backslash already in the text is left alone, so the result cannot be turned
// back reliably.
wxString Printable(const wxString& text)
{
    wxString out;
    for (wxUniChar c : text) {
        const unsigned code = c.GetValue();
        if (code < 0x20 || (code >= 0x7F && code <= 0x9F))
            out << wxString::Format("\\x%02X", code);
        else
            out << wxString(c);
    }
    return out;
}
