#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

class ObjectCatalogue;

// Exit codes shared by every command.
// deps: 3 when a carried object lacks an object it requires; check: 3 when it
// finds something that would break the game.
enum ExitCode { ExitOk = 0, ExitUsage = 1, ExitRefused = 2, ExitMissing = 3 };

// Each command takes its own arguments (without the command name).
int RunChunkCommand(const wxArrayString& args);
int RunCatalogueCommand(const wxArrayString& args);
int RunInfoCommand(const wxArrayString& args);
int RunPreviewCommand(const wxArrayString& args);
int RunPictureCommand(const wxArrayString& args);
int RunObjectsCommand(const wxArrayString& args);
int RunCompaniesCommand(const wxArrayString& args);
int RunEditCommand(const wxArrayString& args);
int RunDepsCommand(const wxArrayString& args);
int RunCheckCommand(const wxArrayString& args);

// What the commands over one saved game take: SAVE.SV5, then --json and
// --game GAMEDIR in any order (as far as the command accepts them).
struct SaveArguments {
    wxString save;
    wxString gameDir;
    bool json = false;
};
bool ParseSaveArguments(const wxArrayString& args, SaveArguments& out);
// Reads GAMEDIR/ObjData into catalogue as the editor does at start-up, before
// any saved game is read: reading the object table matches its slots to the
// catalogue. False, with a message, when there is no ObjData directory to read.
bool ReadGameCatalogue(const wxString& gameDir, ObjectCatalogue& catalogue);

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
// A JSON string literal: quotes, backslashes and bytes outside printable ASCII escaped.
wxString JsonString(const wxString& text);
