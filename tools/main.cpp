#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include "tools/Commands.h"

namespace {

struct Command {
    const char* name;
    const char* usage;
    const char* summary;
    int (*run)(const wxArrayString& args);
};

const Command Commands[] = {
    {"chunk", "chunk FILE N OUT", "write the decoded bytes of chunk N (from 1) of FILE to OUT", RunChunkCommand},
    {"catalogue", "catalogue GAMEDIR [--xml FILE]", "read GAMEDIR/ObjData as the editor does; write objcache.xml or FILE", RunCatalogueCommand},
    {"info", "info SAVE.SV5 [--game GAMEDIR] [--json]", "show a saved game's header, save details, chunks, checksum, class use and companies", RunInfoCommand},
    {"preview", "preview SAVE.SV5 OUT.png", "write a saved game's preview picture as PNG", RunPreviewCommand},
    {"picture", "picture OBJ.DAT OUT.png [--image K]",
     "write an object's picture (or entry K of its image table) as PNG", RunPictureCommand},
    {"objects", "objects SAVE.SV5 [--game GAMEDIR] [--json]", "list the objects a saved game carries: slot, class, name", RunObjectsCommand},
    {"companies", "companies SAVE.SV5 [--game GAMEDIR] [--json]", "list the companies with their flagged vehicles", RunCompaniesCommand},
    {"edit", "edit SAVE.SV5 --game GAMEDIR CHANGE... [--output FILE]",
     "apply --select NAME, --deselect NAME, --allow C:NAME, --deny C:NAME in order, then --add-required, then save (to FILE)",
     RunEditCommand},
    {"deps", "deps SAVE.SV5 --game GAMEDIR [--json]",
     "list the carried objects that lack objects they require, and whether GAMEDIR has them", RunDepsCommand},
    {"check", "check SAVE.SV5 [--game GAMEDIR] [--json]",
     "say what in the saved game would break the game: references to empty slots, lacking objects, empty classes",
     RunCheckCommand},
};

// Messages from the core go to stderr, one line each, in the same words the
// editor shows in its message boxes.
class StderrLog : public wxLog {
protected:
    void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo&) override
    {
        const char* prefix = level <= wxLOG_Error ? "" : level == wxLOG_Warning ? "warning: " : "";
        if (level > wxLOG_Warning && level != wxLOG_Message)
            return;  // info and debug lines stay quiet
        std::fprintf(stderr, "%s%s\n", prefix, static_cast<const char*>(text.utf8_str()));
    }
};

void PrintHelp()
{
    std::printf("Usage: kestrin-tool COMMAND [ARGUMENTS]\n\nCommands:\n");
    for (const Command& command : Commands)
        std::printf("  %-54s %s\n", command.usage, command.summary);
    std::printf("\nNames: info, objects and companies show the names stored in the saved game's slots.\n"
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
                "or the last object of a class the game needs, judged on what the whole edit leaves.\n");
    std::printf("\nExit status: 0 done, 1 usage error, 2 file refused or not written, or a change refused\n"
                "(edit then saves nothing), 3 (deps) a carried object lacks an object it requires, (check)\n"
                "the save would break the game.\n"
                "Output files (picture, preview, chunk) are written beside their name and then renamed\n"
                "into place, so a failed write leaves a file already there as it was; an output that\n"
                "is the input file is refused.\n");
}

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer wx(argc, argv);
    if (!wx.IsOk()) {
        std::fprintf(stderr, "kestrin-tool: cannot initialise wxWidgets\n");
        return ExitRefused;
    }
    delete wxLog::SetActiveTarget(new StderrLog);
#ifdef _WIN32
    // Lines end in "\n" as on Linux, so what the tool prints is the same byte
    // for byte on both.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif

    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        PrintHelp();
        return argc < 2 ? ExitUsage : ExitOk;
    }
    wxArrayString args;
    for (int i = 2; i < argc; ++i) {
#ifdef _WIN32
        args.Add(wxTheApp->argv[i]);  // from the wide command line: any file name
#else
        args.Add(wxString::FromUTF8(argv[i]));
#endif
    }
    for (const Command& command : Commands) {
        if (std::strcmp(argv[1], command.name) == 0)
            return command.run(args);
    }
    std::fprintf(stderr, "kestrin-tool: unknown command '%s' (see kestrin-tool --help)\n", argv[1]);
    return ExitUsage;
}
