#pragma once

#include <memory>

#include <wx/string.h>

#include "objects/ObjectCatalogue.h"

class SaveGameFile;
class wxCmdLineParser;
class wxFile;
struct ObjDataListing;

// Exit codes shared by every command.
// deps: 3 when a carried object lacks an object it requires; check: 3 when the
// game would refuse the save or crash on it; diff: 3 when the saves differ.
enum ExitCode { ExitOk = 0, ExitUsage = 1, ExitRefused = 2, ExitMissing = 3, ExitDiffers = 3 };

// Each command takes its arguments as parsed against its line in the table of
// commands (main.cpp). A command that returns ExitUsage, for arguments the
// parser let through (a chunk number 0), gets its usage line printed.
int RunChunkCommand(const wxCmdLineParser& line);
int RunCatalogueCommand(const wxCmdLineParser& line);
int RunInfoCommand(const wxCmdLineParser& line);
int RunPreviewCommand(const wxCmdLineParser& line);
int RunPictureCommand(const wxCmdLineParser& line);
int RunObjectsCommand(const wxCmdLineParser& line);
int RunCompaniesCommand(const wxCmdLineParser& line);
int RunEditCommand(const wxCmdLineParser& line);
int RunDepsCommand(const wxCmdLineParser& line);
int RunCheckCommand(const wxCmdLineParser& line);
int RunInstallCommand(const wxCmdLineParser& line);
int RunDiffCommand(const wxCmdLineParser& line);

// The options' names, as the table of commands declares them and the
// commands look them up.
namespace OptionName {
constexpr char Game[] = "game";
constexpr char AsJson[] = "json";
constexpr char Xml[] = "xml";
constexpr char Image[] = "image";
constexpr char Select[] = "select";
constexpr char Deselect[] = "deselect";
constexpr char Allow[] = "allow";
constexpr char Deny[] = "deny";
constexpr char AddRequired[] = "add-required";
constexpr char Output[] = "output";
constexpr char Pack[] = "pack";
constexpr char Unpack[] = "unpack";
constexpr char List[] = "list";
constexpr char SelectFrom[] = "select-from";
constexpr char SelectList[] = "select-list";
constexpr char Match[] = "match";
constexpr char Strict[] = "strict";
}  // namespace OptionName

// What the commands over one saved game take: SAVE.SV5, --game GAMEDIR and
// --json (as far as the command accepts them).
struct SaveArguments {
    explicit SaveArguments(const wxCmdLineParser& line);
    wxString save;
    wxString gameDir;
    bool json = false;
};

// GAMEDIR/ObjData in the system's spelling.
wxString ObjDataPath(const wxString& gameDir);
// Lists GAMEDIR/ObjData; false, with the one error line, when there is no
// such directory or it cannot be read.
bool ListObjData(const wxString& gameDir, ObjDataListing& listing);
// Reads the saved game at save against catalogue, which is first read from
// GAMEDIR/ObjData as the editor reads it at start-up when gameDir is given:
// reading the object table matches its slots to it. Null when either cannot be read; the reason is already
// said in one line on stderr.
// notSavedGame, if given, tells whether a refused file is no saved game at all.
std::unique_ptr<SaveGameFile> OpenSave(const wxString& save, const wxString& gameDir, ObjectCatalogue& catalogue,
                                       bool* notSavedGame = nullptr);

// The saved game the arguments name, read against the catalogue of the game
// directory they name, if any (see OpenSave). file is null when either could
// not be read, and the reason is already said.
struct ArgumentSave {
    explicit ArgumentSave(const wxCmdLineParser& line);
    ~ArgumentSave();
    SaveArguments options;
    ObjectCatalogue catalogue;
    bool notSavedGame = false;
    std::unique_ptr<SaveGameFile> file;
};

// Opens an input file as the saved game's reader does, so that a folder, a
// named pipe or a device is refused before it is opened, in the words the
// commands over saved games use: "Cannot open NAME: it is a folder, not a
// file." False when it is refused; the line is then printed.
bool OpenInputFile(const wxString& path, wxFile& file);
// Whether output names a file or nothing: a file written there would take
// the name of a folder, a named pipe or a device. Prints the one error line
// and returns false when it does not.
bool MayWriteOutput(const wxString& output);

// Whether both names lead to one file, through links, "..", hard links or
// another spelling; false when either does not exist.
bool SameFile(const wxString& a, const wxString& b);

// Prints one line on stderr.
void PrintError(const wxString& line);
void PrintOut(const wxString& text);
// Writes an output file as the editor saves: into a temporary file beside
// it, flushed, then renamed over it, so a failed write leaves a file already
// there as it was. An output that is the input file, under any name, is
// refused. Prints the one error line and returns false when it failed.
bool WriteOutputFile(const wxString& input, const wxString& output, const void* data, size_t size);
// The exit code for WriteOutputFile's answer.
inline int OutputExit(bool written) { return written ? ExitOk : ExitRefused; }
// A name as text output shows it: control characters escaped as \x1B, so
// that a name can never move the cursor or recolour a terminal.
wxString Printable(const wxString& text);
