// kestrin-tool diff: what two saved games carry differently, for a player
// who moved a selection from one to the other, or wonders what changed.
#include <algorithm>
#include <memory>
#include <vector>

#include <wx/cmdline.h>
#include <wx/filename.h>

#include "format/GameDataBlock.h"
#include "format/GameDate.h"
#include "format/Header2Block.h"
#include "format/ObjDataListBlock.h"
#include "format/SaveGameFile.h"
#include "format/SelectionList.h"
#include "objects/ObjectCatalogue.h"
#include "objects/ObjectClass.h"
#include "tools/Commands.h"
#include "tools/Json.h"

namespace {

// Names in one save and not in the other, each once.
struct Difference {
    std::vector<wxString> onlyInA, onlyInB;
    bool Empty() const { return onlyInA.empty() && onlyInB.empty(); }
};

struct ClassDifference {
    int objectClass;
    Difference objects;
};

// Companies are paired by their index in the two saves; the name is the one from save A, even if B
// has another.
struct CompanyDifference {
    size_t index;
    wxString name;
    Difference vehicles;
};

// The values are held as Json so that one type serves numbers and texts alike. The field name is a
// bare pointer and is not copied, so it must outlive the struct, as the string literals passed by
// Compare do.
struct FieldDifference {
    const char* field;
    Json a, b;
    bool hex;  // shown as hexadecimal in text
};

struct SaveDifference {
    std::vector<ClassDifference> classes;
    std::vector<CompanyDifference> companies;
    std::vector<FieldDifference> header;
    // Objects and vehicle flags decide whether the saves carry the same.
    bool Same() const { return classes.empty() && companies.empty(); }
};

// The items of one class not in the other list, by the game's rule for
// what counts as the same object.
std::vector<wxString> Unmatched(const Selection& from, const Selection& in, int objectClass)
{
    std::vector<wxString> names;
    for (const SelectionItem& item : from) {
        if (item.objectClass != objectClass)
            continue;
        const ObjDataFile::Header header = item.MatchHeader();
        bool found = false;
        // Once found is true the || skips the comparison for the remaining items. The class test
        // stands before HeadersMatch, so headers of different classes are not compared.
        for (const SelectionItem& other : in)
            found =
                found || (other.objectClass == objectClass && HeadersMatch(header.data(), other.MatchHeader().data()));
        // A matched item is not used up: two equal items here can both match a single one in the
        // other list, so a different number of copies does not count as a difference.
        if (!found)
            names.push_back(item.fileName);
    }
    return names;
}

// Works in one direction, so Compare calls it twice with the lists swapped. The second test drops
// repeats: from {X, Y, Y} against {X} it gives {Y}. Names are compared with their case.
std::vector<wxString> Missing(const wxArrayString& from, const wxArrayString& in)
{
    std::vector<wxString> names;
    for (const wxString& name : from)
        if (in.Index(name) == wxNOT_FOUND && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    return names;
}

// Equal values are dropped here, so the header list holds differences only and an empty list means
// that the compared fields agree.
void AddField(SaveDifference& difference, const char* field, const Json& a, const Json& b, bool hex = false)
{
    if (a != b)
        difference.header.push_back({field, a, b, hex});
}

SaveDifference Compare(const SaveGameFile& a, const SaveGameFile& b)
{
    SaveDifference difference;
    const Selection inA = SelectionOf(*a.GetObjDataList()), inB = SelectionOf(*b.GetObjDataList());
    for (int c = 0; c < ObjectClassCount; ++c) {
        // Each call finds only what its first list has over its second, hence the two calls. Their
        // order must follow the members of Difference, onlyInA and then onlyInB, or the sides
        // would be swapped in the report.
        ClassDifference objects{c, {Unmatched(inA, inB, c), Unmatched(inB, inA, c)}};
        if (!objects.objects.Empty())
            difference.classes.push_back(objects);
    }
    const std::vector<CompanyRecord>& companiesA = a.GetGameData()->GetCompanies();
    const std::vector<CompanyRecord>& companiesB = b.GetGameData()->GetCompanies();
    // The loop ends with the shorter list, so both indexes stay in range.
    for (size_t i = 0; i < companiesA.size() && i < companiesB.size(); ++i) {
        const wxArrayString &vehiclesA = companiesA[i].GetVehicles(), &vehiclesB = companiesB[i].GetVehicles();
        CompanyDifference company{
            i, companiesA[i].GetName(), {Missing(vehiclesA, vehiclesB), Missing(vehiclesB, vehiclesA)}};
        if (!company.vehicles.Empty())
            difference.companies.push_back(company);
    }
    AddField(difference, "file type", a.GetFileType(), b.GetFileType());
    AddField(difference, "flags", a.GetFlags(), b.GetFlags(), true);
    AddField(difference, "packed objects", a.GetPackedCount(), b.GetPackedCount());
    AddField(difference, "version", a.GetVersion(), b.GetVersion(), true);
    const SaveDetails detailsA = a.GetHeader2()->GetDetails(), detailsB = b.GetHeader2()->GetDetails();
    AddField(difference, "company", detailsA.company, detailsB.company);
    AddField(difference, "owner", detailsA.owner, detailsB.owner);
    // The dates are compared and kept as ISO text, not as day numbers, so both reports can show
    // them as they are.
    AddField(difference, "date", GameDate::FromDays(detailsA.date).Iso(), GameDate::FromDays(detailsB.date).Iso());
    AddField(difference, "scenario", detailsA.scenario, detailsB.scenario);
    return difference;
}

void AddNames(wxString& out, const char* label, const std::vector<wxString>& names)
{
    for (const wxString& name : names)
        out << "  " << label << "  " << Printable(name) << "\n";
}

// Texts went into the Json as UTF-8 and are turned back from it here. With hex the value must be a
// number: 10 gives "0xA" with hex and "10" without.
wxString FieldText(const Json& value, bool hex)
{
    if (value.is_string())
        return Printable(wxString::FromUTF8(value.get<std::string>()));
    return hex ? wxString::Format("0x%X", value.get<unsigned>()) : wxString(value.dump());
}

// Sections without differences are left out, but the closing sentence is always written, and it
// speaks of objects and vehicles only. Two saves that differ just in date show a Header section
// and still end with "They carry the same objects".
wxString DiffText(const SaveDifference& difference, const wxString& nameA, const wxString& nameB)
{
    wxString out;
    out << "A: " << Printable(nameA) << "\nB: " << Printable(nameB) << "\n";
    for (const ClassDifference& c : difference.classes) {
        out << ObjectClassName(c.objectClass) << "\n";
        AddNames(out, "only in A", c.objects.onlyInA);
        AddNames(out, "only in B", c.objects.onlyInB);
    }
    for (const CompanyDifference& company : difference.companies) {
        out << wxString::Format("Company %zu %s: vehicles it may build\n", company.index,
                                company.name.empty() ? wxString("(no name)") : Printable(company.name));
        AddNames(out, "only in A", company.vehicles.onlyInA);
        AddNames(out, "only in B", company.vehicles.onlyInB);
    }
    if (!difference.header.empty())
        out << "Header\n";
    // The width of 14 fits the longest field name, "packed objects"; a longer one would push its
    // values out of the column.
    for (const FieldDifference& field : difference.header)
        out << wxString::Format("  %-14s A %s, B %s\n", field.field, FieldText(field.a, field.hex),
                                FieldText(field.b, field.hex));
    out << (difference.Same() ? "They carry the same objects, and their companies may build the same vehicles.\n"
                              : "They differ in the objects they carry or the vehicles companies may build.\n");
    return out;
}

Json DifferenceJson(const Difference& difference)
{
    return {{"onlyInA", difference.onlyInA}, {"onlyInB", difference.onlyInB}};
}

wxString DiffJson(const SaveDifference& difference, const wxString& nameA, const wxString& nameB)
{
    Json classes = Json::array(), companies = Json::array(), header = Json::array();
    for (const ClassDifference& c : difference.classes) {
        Json entry = {{"class", c.objectClass}, {"className", ObjectClassName(c.objectClass)}};
        // update merges "onlyInA" and "onlyInB" into the entry itself, beside its class, instead
        // of nesting them in an object of their own.
        entry.update(DifferenceJson(c.objects));
        classes.push_back(entry);
    }
    for (const CompanyDifference& company : difference.companies) {
        Json entry = {{"index", company.index}, {"name", company.name}};
        entry.update(DifferenceJson(company.vehicles));
        companies.push_back(entry);
    }
    // The hex mark is for the text report alone; here flags and version stay plain numbers.
    for (const FieldDifference& field : difference.header)
        header.push_back({{"field", field.field}, {"a", field.a}, {"b", field.b}});
    return JsonText({{"a", nameA},
                     {"b", nameB},
                     {"same", difference.Same()},
                     {"classes", classes},
                     {"companies", companies},
                     {"header", header}});
}

}  // namespace

int RunDiffCommand(const wxCmdLineParser& line)
{
    const wxString pathA = line.GetParam(0), pathB = line.GetParam(1);
    wxString gameDir;
    // Without the option gameDir stays empty, and OpenSave gets it that way.
    line.Found(OptionName::Game, &gameDir);
    // Declared before both saves, so it outlives them.
    ObjectCatalogue catalogue;
    const std::unique_ptr<SaveGameFile> a = OpenSave(pathA, gameDir, catalogue);
    if (!a)
        return ExitRefused;
    // Opened after OpenSave has had the catalogue together with gameDir, so both saves are read
    // against the same directory. Opening b first would give it a catalogue that OpenSave had not
    // yet seen.
    const SaveGameFile b(pathB, catalogue);  // a refusal is logged as one line on stderr
    if (!b.IsOk())
        return ExitRefused;
    const SaveDifference difference = Compare(*a, b);
    const wxString nameA = wxFileName(pathA).GetFullName(), nameB = wxFileName(pathB).GetFullName();
    PrintOut(line.Found(OptionName::AsJson) ? DiffJson(difference, nameA, nameB) : DiffText(difference, nameA, nameB));
    // The exit code follows Same, so saves that differ only in header fields end with ExitOk
    // although the report lists those fields.
    return difference.Same() ? ExitOk : ExitDiffers;
}
