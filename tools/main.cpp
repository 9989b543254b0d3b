/*
 * Runs a command-line tool whose commands are the rows of one table. main sets up wxWidgets,
 * logging and the argument list, then looks the first argument up in Commands and hands the rest
 * to RunCommand. That builds a parser from the row's arguments, parses, and calls the row's
 * function, whose result becomes the exit status. The same rows feed Synopsis, so the command
 * list, the usage line and what the parser accepts come from one description. Help goes to stdout,
 * usage errors and log messages to stderr.
 */
#include <cstdio>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include <wx/msw/wrapwin.h>
#include <shellapi.h>
#endif

#include <wx/app.h>
#include <wx/cmdline.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/msgout.h>

#include "tools/Commands.h"

namespace {

constexpr char ToolName[] = "kestrin-tool";

// One argument of a command, as the parser takes it and the usage line shows it.
struct Argument {
    wxCmdLineEntryType kind;  // wxCMD_LINE_PARAM, wxCMD_LINE_SWITCH or wxCMD_LINE_OPTION
    const char* name;         // a parameter as shown ("SAVE.SV5"); an option's long name ("game")
    const char* value = "";   // an option's value as shown ("GAMEDIR")
    int flags = 0;            // wxCMD_LINE_OPTION_MANDATORY
    bool repeats = false;     // an option given any number of times: "[--select NAME]..."
    wxCmdLineParamType type = wxCMD_LINE_VAL_STRING;
};

Argument Param(const char* name)
{
    return {wxCMD_LINE_PARAM, name};
}

Argument Switch(const char* name)
{
    return {wxCMD_LINE_SWITCH, name};
}

Argument Option(const char* name, const char* value)
{
    return {wxCMD_LINE_OPTION, name, value};
}

// Works on a copy, so Required(Game) makes the option mandatory for one command while the shared
// Game stays optional for the others.
Argument Required(Argument option)
{
    option.flags |= wxCMD_LINE_OPTION_MANDATORY;
    return option;
}

// Only the usage line shows the repetition: RunCommand tells the parser nothing about it, and the
// parser accepts a repeated option anyway.
Argument Repeated(Argument option)
{
    option.repeats = true;
    return option;
}

Argument Number(Argument option)
{
    option.type = wxCMD_LINE_VAL_NUMBER;
    return option;
}

// A row of the command table. run receives a line that parsed without error and holds no empty
// text, and returns the exit status; if that is ExitUsage, RunCommand prints the usage line as
// well.
struct Command {
    const char* name;
    std::vector<Argument> arguments;
    const char* summary;
    int (*run)(const wxCmdLineParser& line);
};

// What the commands over one saved game share.
const Argument Save = Param("SAVE.SV5");
// The shared arguments must stand above Commands: objects at namespace scope in one file are
// initialised from top to bottom, and the table copies them.
const Argument Game = Option(OptionName::Game, "GAMEDIR");
const Argument AsJson = Switch(OptionName::AsJson);

// Parameters are matched by position, so their order in a row is the order GetParam numbers them
// in; SaveArguments, for one, takes the save from GetParam(0). The help lists the commands in the
// order of the rows.
const std::vector<Command> Commands = {
    {"chunk", {Param("FILE"), Param("N"), Param("OUT")}, "write the decoded bytes of chunk N (from 1) of FILE to OUT",
     RunChunkCommand},
    {"catalogue", {Param("GAMEDIR"), Option(OptionName::Xml, "FILE")},
     "read GAMEDIR/ObjData as the editor does; write objcache.xml or FILE", RunCatalogueCommand},
    {"info", {Save, Game, AsJson},
     "show a saved game's header, save details, chunks, checksum, class use and companies", RunInfoCommand},
    {"preview", {Save, Param("OUT.png")}, "write a saved game's preview picture as PNG", RunPreviewCommand},
    {"picture", {Param("OBJ.DAT"), Param("OUT.png"), Number(Option(OptionName::Image, "K"))},
     "write an object's picture (or entry K of its image table) as PNG", RunPictureCommand},
    {"objects", {Save, Game, AsJson, Switch(OptionName::List)},
     "list the objects a saved game carries: slot, class, name; --list: as a selection list", RunObjectsCommand},
    {"companies", {Save, Game, AsJson}, "list the companies with their flagged vehicles", RunCompaniesCommand},
    {"edit",
     {Save, Required(Game), Repeated(Option(OptionName::Select, "NAME")),
      Repeated(Option(OptionName::Deselect, "NAME")), Repeated(Option(OptionName::Allow, "C:NAME")),
      Repeated(Option(OptionName::Deny, "C:NAME")), Switch(OptionName::AddRequired), Switch(OptionName::Pack),
      Switch(OptionName::Unpack), Option(OptionName::SelectFrom, "OTHER.SV5"), Option(OptionName::SelectList, "FILE"),
      Switch(OptionName::Match), Switch(OptionName::Strict), Option(OptionName::Output, "FILE")},
     "take in the objects OTHER.SV5 carries or FILE lists (--match: take out the others), apply the changes in "
     "order (C is a company, 0 to 14), then --add-required, then save (to FILE); --pack carries the custom objects "
     "inside the save, --unpack drops the packed ones GAMEDIR has",
     RunEditCommand},
    {"deps", {Save, Required(Game), AsJson},
     "list the carried objects that lack objects they require, and whether GAMEDIR has them", RunDepsCommand},
    {"check", {Save, Game, AsJson},
     "say whether the game will load the saved game: refuse it, load it but crash, or load it (with gaps)",
     RunCheckCommand},
    {"install", {Save, Required(Game)},
     "write the objects the saved game brings packed that GAMEDIR lacks into GAMEDIR/ObjData", RunInstallCommand},
    {"diff", {Param("A.SV5"), Param("B.SV5"), Game, AsJson},
     "compare two saved games: the objects each carries, the vehicles each company may build, the header",
     RunDiffCommand},
};

// "edit SAVE.SV5 --game GAMEDIR [--select NAME]... [--output FILE]"
wxString Synopsis(const Command& command)
{
    // For install, whose game option is required, the result is "install SAVE.SV5 --game GAMEDIR":
    // parameters stay bare, and brackets mark only the options and switches that may be left out.
    wxString out = command.name;
    for (const Argument& argument : command.arguments) {
        wxString shown = argument.name;
        if (argument.kind != wxCMD_LINE_PARAM)
            shown = "--" + shown + (argument.kind == wxCMD_LINE_OPTION ? " " + wxString(argument.value) : "");
        if (argument.kind != wxCMD_LINE_PARAM && !(argument.flags & wxCMD_LINE_OPTION_MANDATORY))
            shown = "[" + shown + "]";
        out << " " << shown << (argument.repeats ? "..." : "");
    }
    return out;
}

void PrintCommandLine(const Command& command)
{
    constexpr size_t Column = 54;  // where the summaries stand
    const wxString synopsis = Synopsis(command);
    // The 31 characters of "install SAVE.SV5 --game GAMEDIR" get 23 spaces. A synopsis longer than
    // 54 sends its summary to a new line with the same indent, so the summaries line up. At
    // exactly 54 the gap is empty, and the space before the summary still separates the two.
    const wxString gap = synopsis.length() <= Column ? wxString(' ', Column - synopsis.length())
                                                     : "\n  " + wxString(' ', Column);
    PrintOut("  " + synopsis + gap + " " + command.summary + "\n");
}

// The command lines come from the table, so a new row appears here by itself. The paragraphs after
// them are fixed text and have to be changed by hand when a command's behaviour or an exit status
// changes.
void PrintHelp()
{
    PrintOut(wxString::Format("Usage: %s COMMAND [ARGUMENTS]\n\nCommands:\n", ToolName));
    for (const Command& command : Commands)
        PrintCommandLine(command);
    PrintOut(wxString::Format("\n%s COMMAND --help shows one command's usage.\n", ToolName));
    PrintOut("\nNames: info, objects and companies show the names stored in the saved game's slots.\n"
             "With --game GAMEDIR they read GAMEDIR/ObjData first, as the editor does, and show names\n"
             "as the editor does: a slot that holds an object under another name than its file's\n"
             "stands under the file's name, and objects the directory lacks are marked.\n"
             "edit selects an object only while its class has a free slot: its capacity less the\n"
             "slots held by objects the game directory lacks. --deselect and --deny remove one\n"
             "occurrence of the name; --select and --allow add none twice.\n"
             "Objects name others they require (a track its tunnel and bridges, a vehicle its track\n"
             "and sounds); the game loads a saved game without them but leaves those references\n"
             "empty. --add-required adds, before saving, the missing required objects that GAMEDIR\n"
             "has and their classes have room for, with what they require in turn; a warning\n"
             "names each that cannot be added.\n"
             "Nothing the world uses can be taken away: edit refuses a --deselect of an object the\n"
             "map, a vehicle, an industry or a company uses, one that another carried object requires,\n"
             "or the last object of a class the game needs, judged on what the whole edit leaves.\n"
             "--select-from OTHER.SV5 (only read) and --select-list FILE (as objects --list writes it)\n"
             "tick each object named there that GAMEDIR has (by class and header name, as the game\n"
             "finds it) or the save brings packed, with what it requires; --match also unticks every\n"
             "carried object not named there, unless it is locked. The report (per class: add, cannot,\n"
             "take out, keep) comes first; what could not be done is listed once saved; --strict\n"
             "saves nothing (exit status 2) when anything cannot be done.\n");
    PrintOut("\ncheck: the game refuses a save whose checksum is wrong, that is no saved game, or that\n"
             "carries an object neither GAMEDIR has nor the save brings packed; it loads a save whose\n"
             "world refers to an empty slot or that lacks an object of a class it needs, but crashes\n"
             "later; it loads a save whose objects lack objects they require, leaving those references\n"
             "empty (the gaps). Without --game, what the game has is not judged.\n");
    PrintOut("\ndiff: exit status 0 when both saves carry the same objects and their companies may build\n"
             "the same vehicles, 3 when not; differing header fields alone do not count.\n");
    PrintOut("\nExit status: 0 done, 1 usage error, 2 file refused or not written, or a change refused\n"
             "(edit then saves nothing), 3 (deps) a carried object lacks an object it requires, (check)\n"
             "the game would refuse the save or crash on it, (diff) the saves differ.\n"
             "Output files (picture, preview, chunk) are written beside their name and then renamed\n"
             "into place, so a failed write leaves a file already there as it was; an output that\n"
             "is the input file is refused.\n");
}

// The parser's own reasons for refusing arguments stay unsaid: the usage line
// shows what the command takes, and is all a usage error prints.
class UnsaidMessages : public wxMessageOutput {
public:
    // Set returns the target it replaces, which the destructor puts back. A copy would put it back
    // a second time, hence the deleted copy operations.
    UnsaidMessages() : m_previous(wxMessageOutput::Set(this)) {}
    ~UnsaidMessages() override { wxMessageOutput::Set(m_previous); }
    UnsaidMessages(const UnsaidMessages&) = delete;
    UnsaidMessages& operator=(const UnsaidMessages&) = delete;

protected:
    void Output(const wxString&) override {}

private:
    wxMessageOutput* m_previous;
};

// No argument may be empty: an empty name names no file, and an empty
// --output would even save in place.
bool HasEmptyArgument(const wxCmdLineParser& line)
{
    for (const wxCmdLineArg& argument : line.GetArguments()) {
        // Switches carry no text, and the parser has already checked number options, so only
        // string values are read; GetStrVal must not be called on an argument of another type.
        const bool text = argument.GetKind() == wxCMD_LINE_PARAM
                          || (argument.GetKind() == wxCMD_LINE_OPTION && argument.GetType() == wxCMD_LINE_VAL_STRING);
        if (text && argument.GetStrVal().empty())
            return true;
    }
    return false;
}

int RunCommand(const Command& command, const wxArrayString& args)
{
    wxCmdLineParser line;
    line.SetSwitchChars("-");  // not "/" as well, as on Windows: that starts a path
    line.AddSwitch("h", "help", "", wxCMD_LINE_OPTION_HELP);
    // Parameters are required by the parser unless flagged otherwise, while options are optional
    // unless flagged mandatory, so a missing OUT is a usage error without any check here.
    for (const Argument& argument : command.arguments) {
        if (argument.kind == wxCMD_LINE_PARAM)
            line.AddParam(argument.name, argument.type, argument.flags);
        else if (argument.kind == wxCMD_LINE_SWITCH)
            line.AddSwitch("", argument.name, "", argument.flags);
        else
            line.AddOption("", argument.name, argument.value, argument.type, argument.flags);
    }
    // The parser takes the arguments as a program's, after its name.
    std::vector<wxWCharBuffer> texts = {wxString(command.name).wc_str()};
    for (const wxString& arg : args)
        texts.push_back(arg.wc_str());
    // argv only points into the buffers held by texts, so it is filled once texts is complete, and
    // texts must live as long as argv is used.
    std::vector<wxChar*> argv;
    for (wxWCharBuffer& text : texts)
        argv.push_back(text.data());
    line.SetCmdLine(int(argv.size()), argv.data());
    int parsed;
    {
        // The block ends before the command runs, so only the parser's messages are swallowed.
        // Parse(false) leaves out the parser's own usage text but would still send its error
        // message.
        UnsaidMessages unsaid;
        parsed = line.Parse(false);
    }
    // Parse gives -1 when help was asked for, 0 on success and a positive number on a syntax
    // error. Help that was asked for is no error, so it goes to stdout with ExitOk.
    if (parsed == -1) {
        PrintOut(wxString::Format("Usage: %s %s\n%s\n", ToolName, Synopsis(command), command.summary));
        return ExitOk;
    }
    // HasEmptyArgument is consulted only after a successful parse. A command may return ExitUsage
    // itself and then gets the same usage line as a parse error.
    const int exitCode = parsed == 0 && !HasEmptyArgument(line) ? command.run(line) : ExitUsage;
    if (exitCode == ExitUsage)
        PrintError(wxString::Format("usage: %s %s", ToolName, Synopsis(command)));
    return exitCode;
}

// Messages from the core go to stderr, one line each, in the same words the
// editor shows in its message boxes.
class StderrLog : public wxLog {
protected:
    void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo&) override
    {
        // wxWidgets numbers its levels from the most severe up: fatal error 0, error 1, warning 2,
        // message 3. Errors and messages print bare, warnings get a prefix, and the levels after
        // message are dropped.
        const char* prefix = level <= wxLOG_Error ? "" : level == wxLOG_Warning ? "warning: " : "";
        if (level > wxLOG_Warning && level != wxLOG_Message)
            return;  // info and debug lines stay quiet
        std::fprintf(stderr, "%s%s\n", prefix, static_cast<const char*>(text.utf8_str()));
    }
};

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer wx(argc, argv);
    if (!wx.IsOk()) {
        std::fprintf(stderr, "%s: cannot initialise wxWidgets\n", ToolName);
        return ExitRefused;
    }
    // SetActiveTarget hands back the old target, which is then the caller's to delete, while wxLog
    // takes over the new one.
    delete wxLog::SetActiveTarget(new StderrLog);
#ifdef _WIN32
    // Lines end in "\n" as on Linux, so what the tool prints is the same byte
    // for byte on both.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif

    wxArrayString args;
#ifdef _WIN32
    // From the wide command line: argv has the names in the system's code
    // page, which spells few file names ("GAME ??.SV5").
    int wideCount = 0;
    // The array and its strings are one block, released by LocalFree once args holds copies. Index
    // 0 is the program name and is skipped.
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &wideCount)) {
        for (int i = 1; i < wideCount; ++i)
            args.Add(wxString(wide[i]));
        LocalFree(wide);
    }
#else
    // FromUTF8 turns an argument that is not valid UTF-8 into an empty string, so it ends as a
    // usage error, not as a wrong file name.
    for (int i = 1; i < argc; ++i)
        args.Add(wxString::FromUTF8(argv[i]));
#endif
    // Only the first argument is looked at here: "kestrin-tool info --help" goes on to RunCommand.
    // A call with no arguments prints the same help but returns ExitUsage.
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        PrintHelp();
        return args.empty() ? ExitUsage : ExitOk;
    }
    const wxString name = args[0];
    // RunCommand puts the command's name in front again as the program name; left in args, it
    // would be taken as the first parameter.
    args.RemoveAt(0);
    for (const Command& command : Commands)
        if (name == command.name)
            return RunCommand(command, args);
    PrintError(wxString::Format("%s: unknown command '%s' (see %s --help)", ToolName, name, ToolName));
    return ExitUsage;
}
