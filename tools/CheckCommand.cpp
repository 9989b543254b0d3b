// kestrin-tool check: what the game comes to when it loads a saved game, for
// a player whose save it refuses or crashes on (perhaps after an edit made
// elsewhere).
#include <vector>

#include <wx/cmdline.h>

#include "format/ObjDataListBlock.h"
#include "format/SaveCheck.h"
#include "format/SaveGameFile.h"
#include "objects/ObjectCatalogue.h"
#include "objects/ObjectClass.h"
#include "tools/Commands.h"
#include "tools/Json.h"

namespace {

constexpr char NoGameDirectory[] =
    "The game directory was not consulted (no --game): whether the game has the save's objects, and what they "
    "require, is not known.";

// The four spaces set the lines off from the section's heading, which starts at the margin.
void AddLines(wxString& out, const std::vector<wxString>& lines)
{
    for (const wxString& line : lines)
        out << "    " << line << "\n";
}

wxString CheckText(const SaveCheck& check)
{
    wxString out;
    for (const SaveCheck::Section& section : check.Sections()) {
        out << section.heading << "\n";
        AddLines(out, section.lines);
    }
    // Said outright, so that a report without lacked objects is not read as proof that the game
    // has them all.
    if (!check.withGameDirectory)
        out << NoGameDirectory << "\n";
    return out;
}

// Makes the three keys that every finding has; the caller adds what is particular to its kind,
// such as name, class or id.
Json Finding(LoadVerdict level, const char* kind, const wxString& text)
{
    return {{"level", LoadVerdictName(level)}, {"kind", kind}, {"text", text}};
}

// Each problem becomes an entry in findings with its level and its sentence. Lacked, dangling and
// lacking objects are also gathered in lists of their own, which give a script the bare names and
// numbers without any sentence to parse.
wxString CheckJson(const SaveCheck& check)
{
    Json findings = Json::array();
    if (check.notSavedGame)
        findings.push_back(Finding(LoadVerdict::Refused, "notSavedGame", "it is not a saved game"));
    if (!check.checksumProblem.empty())
        findings.push_back(Finding(LoadVerdict::Refused, "checksum", check.checksumProblem));
    Json lacked = Json::array();
    for (const LackedObject& object : check.lacked) {
        Json finding = Finding(LoadVerdict::Refused, "lacked", DescribeLacked(object));
        finding["name"] = object.object->GetName();
        finding["class"] = object.object->GetObjectClass();
        finding["inUse"] = object.use.Any();
        findings.push_back(finding);
        lacked.push_back(object.object->GetName());
    }
    Json dangling = Json::array();
    for (const DanglingReference& d : check.dangling) {
        Json finding = Finding(LoadVerdict::Crashes, "dangling", DescribeDangling(d));
        finding["class"] = d.objectClass;
        finding["id"] = d.id;
        findings.push_back(finding);
        // The fixed 2 asks for the noun as used for two, so source reads the same whether count is
        // 1 or 50.
        dangling.push_back({{"class", d.objectClass}, {"className", ObjectClassName(d.objectClass)}, {"id", d.id},
                            {"source", UseKindNoun(d.source, 2)}, {"count", d.count}});
    }
    for (const wxString& needed : check.emptyClasses)
        findings.push_back(
            Finding(LoadVerdict::Crashes, "emptyClass", "the game needs one " + needed + ", and the save carries none"));
    Json lacking = Json::array();
    for (const LackingObject& object : check.lacking) {
        Json missing = Json::array();
        for (const RequiredObject& required : object.missing)
            missing.push_back(required.reference.name);
        // The level is Loads because a carried object that lacks a required one does not stop the
        // game from loading the save. A findings list with entries therefore does not by itself
        // mean a refusal or a crash.
        Json finding = Finding(LoadVerdict::Loads, "lacking", DescribeLacking(object));
        finding["name"] = object.object->GetName();
        findings.push_back(finding);
        lacking.push_back({{"name", object.object->GetName()}, {"missing", missing}});
    }
    return JsonText({{"verdict", LoadVerdictName(check.Verdict())},
                     {"gameDirectory", check.withGameDirectory},
                     {"clean", check.IsClean()},
                     {"findings", findings},
                     {"lacked", lacked},
                     {"dangling", dangling},
                     {"lacking", lacking},
                     {"emptyClasses", check.emptyClasses}});
}

}  // namespace

int RunCheckCommand(const wxCmdLineParser& line)
{
    const ArgumentSave opened(line);
    // A null file has two meanings. When the file is no saved game, that is itself an answer and
    // gets a report; for any other reason the error line is already printed and nothing is left to
    // check.
    if (!opened.file && !opened.notSavedGame)
        return ExitRefused;
    // Past the test above, a null file means notSavedGame is set, so file is followed only when
    // there is one.
    const SaveCheck check =
        opened.file ? CheckSave(*opened.file, !opened.options.gameDir.empty()) : CheckNotSavedGame();
    PrintOut(opened.options.json ? CheckJson(check) : CheckText(check));
    // Refused and Crashes share ExitMissing, which keeps a bad verdict apart from ExitRefused,
    // where no check was made. With --json the exit code is the same.
    return check.Verdict() == LoadVerdict::Loads ? ExitOk : ExitMissing;
}
