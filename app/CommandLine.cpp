/*
 * Turns the arguments into a CommandLine in one pass from left to right, and holds the texts for
 * --help and --version. Parsing prints and opens nothing; the caller acts on the action it gets
 * back. The first help, version or unknown option ends the pass, so nothing after it is looked at.
 */
#include "app/CommandLine.h"

CommandLine ParseCommandLine(const wxArrayString& args)
{
    CommandLine line;
    bool options = true;
    for (const wxString& arg : args) {
        // A lone "-" counts as a file. Once options is false everything does, a second "--"
        // included: "-- -- -x" gives the files "--" and "-x".
        if (!options || !arg.StartsWith("-") || arg == "-") {
            line.files.Add(arg);
        } else if (arg == "--") {
            options = false;
        } else if (arg == "--help" || arg == "-h") {
            line.action = CommandLine::Action::Help;
            return line;
        } else if (arg == "--version") {
            line.action = CommandLine::Action::Version;
            return line;
        } else if (arg == "--verbose") {
            line.verbose = true;
        } else {
            line.action = CommandLine::Action::Usage;
            line.problem = wxString::Format("unknown option '%s' (see kestrin --help)", arg);
            return line;
        }
    }
    return line;
}

wxString CommandLineHelp()
{
    return "Usage: kestrin [--verbose] [--] [GAME.SV5]...\n"
           "\n"
           "Edits Locomotion's saved games: opens each named saved game in a window of its own.\n"
           "\n"
           "Options:\n"
           "  --verbose   show the info-level messages too (objects drawn without a picture)\n"
           "  --help      show this text and exit\n"
           "  --version   show the version and exit\n"
           "  --          every argument after it names a file, even one that starts with -\n";
}

wxString VersionText()
{
    return "kestrin " KESTRIN_VERSION "\n";
}
