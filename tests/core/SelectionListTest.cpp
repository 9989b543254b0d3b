// Selection lists: written from a saved game and read back into another, the
// same selection; malformed lists refused whole or line by line, never more.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include "format/ObjDataListBlock.h"
#include "format/SaveGameFile.h"
#include "format/SelectionImport.h"
#include "format/SelectionList.h"
#include "heapmeter/HeapMeter.h"
#include "objects/ObjectCatalogue.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"
#include "support/TestFiles.h"

namespace {

namespace C = ObjectClasses;

// What a list keeps of an object, for comparing selections.
std::vector<std::string> Kept(const Selection& items)
{
    // Joins the fields that name an object into one string per item, so that a failed comparison
    // prints readable text. The name bytes go in with their full size, which keeps padding spaces
    // and control bytes in the comparison. An item's line number is left out: it tells where the
    // item stood in a list, not which object it names.
    std::vector<std::string> kept;
    for (const SelectionItem& item : items)
        kept.push_back(std::to_string(item.objectClass) + "|"
                       + std::string(reinterpret_cast<const char*>(item.nameBytes.data()), item.nameBytes.size()) + "|"
                       + std::string(item.fileName.utf8_str()) + "|" + std::string(item.description.utf8_str()));
    return kept;
}

// Gives the line the stated number of times in a row, and an empty string for zero. It lets a case
// go one line past a limit without spelling the text out.
std::string Repeated(const std::string& line, size_t times)
{
    std::string text;
    for (size_t i = 0; i < times; ++i)
        text += line;
    return text;
}

}  // namespace

// The three kinds of class: many slots (sounds), one slot (the currency) and
// the vehicles; a header name with a backslash, a control character and a
// Latin-1 letter comes back byte for byte.
TEST(SelectionList, WrittenAndReadBackIsTheSameSelection)
{
    // The eight bytes fill the name field, the last three being padding spaces. The file is called
    // ODD, so the header name and the file name differ and a mix-up of the two columns would show.
    const ObjectBuilder odd = ObjectBuilder(C::Vehicle, "ODD").NameField({'A', '\\', 'B', 0x1B, 0xE9, ' ', ' ', ' '});
    const std::vector<std::pair<ObjectBuilder, const char*>> objects = {
        {ObjectBuilder(C::Sound, "SND1"), "Whistle"},
        {ObjectBuilder(C::Sound, "SND2"), ""},
        {ObjectBuilder(C::Currency, "CURRDOLL"), "Dollars"},
        {ObjectBuilder(C::Vehicle, "LOCO1"), "Loco one"},
        {odd, ""}};
    std::vector<ObjDataFile> entries;
    // The file name is cut at its first dot, because the list's file name column has no extension.
    for (const auto& [object, description] : objects)
        entries.push_back(
            CatalogueEntry(object.GetFileName().BeforeFirst('.'), object, description, std::vector<wxString>()));
    const ObjectCatalogue catalogue = MakeCatalogue(std::move(entries));

    TempDir dir;
    SaveBuilder full;
    // Slots are left empty between the filled ones, and the odd vehicle (slot +3) stands before
    // LOCO1 (slot +7), the reverse of their order in the objects above. The selection must
    // therefore follow the slots, not the catalogue.
    full.Slot(size_t(ObjectClassFirstSlot(C::Sound)), objects[0].first.Header())
        .Slot(size_t(ObjectClassFirstSlot(C::Sound)) + 5, objects[1].first.Header())
        .Slot(size_t(ObjectClassFirstSlot(C::Currency)), objects[2].first.Header())
        .Slot(size_t(ObjectClassFirstSlot(C::Vehicle)) + 3, odd.Header())
        .Slot(size_t(ObjectClassFirstSlot(C::Vehicle)) + 7, objects[3].first.Header());
    const SaveGameFile from(full.Write(dir, "FROM.SV5"), catalogue);
    const Selection selection = SelectionOf(*from.GetObjDataList());
    ASSERT_EQ(selection.size(), 5u);

    const std::string text = FormatSelectionList(selection);
    // A backslash is written as \x5C, so that one in a name cannot be taken for the start of an
    // escape, and the control character as \x1B. Byte 0xE9 becomes the two UTF-8 bytes C3 A9, and
    // the three padding spaces are dropped. An escape is exactly two digits long: in \x5CB the B
    // is the next letter of the name. An empty description still has its tab.
    EXPECT_EQ(text, "# kestrin-selection 1\n"
                    "# class\theader name\tfile name\tdescription\n"
                    "Sounds\tSND1\tSND1\tWhistle\n"
                    "Sounds\tSND2\tSND2\t\n"
                    "Currencies\tCURRDOLL\tCURRDOLL\tDollars\n"
                    "Vehicles\tA\\x5CB\\x1B\xC3\xA9\tODD\t\n"
                    "Vehicles\tLOCO1\tLOCO1\tLoco one\n");
    const wxString path = dir.File("LIST.TXT");
    // An empty string means success; otherwise the result is the message.
    ASSERT_EQ(WriteSelectionList(path, selection), wxString());
    const SelectionListRead read = ReadSelectionList(path);
    ASSERT_EQ(read.problem, wxString());
    EXPECT_TRUE(read.lineProblems.empty());
    EXPECT_EQ(Kept(read.items), Kept(selection));
    EXPECT_EQ(read.items[2].line, 5u);

    // Taken into a save that carries none of them, the list gives that
    // selection, class by class in its order.
    SaveGameFile to(SaveBuilder().Write(dir, "TO.SV5"), catalogue);
    // Nothing is saved here: the import changes the open save's object list, and that list is
    // compared below.
    SelectionImport(to, read.items, ImportMode::Match).Apply();
    for (int c : {C::Sound, C::Currency, C::Vehicle})
        EXPECT_EQ(to.GetObjDataList()->GetSelected(c), from.GetObjDataList()->GetSelected(c)) << c;
}

TEST(SelectionList, MalformedListsAreRefusedWholeOrLineByLine)
{
    struct Case {
        const char* why;
        // A std::string rather than a char pointer, since the binary case holds zero bytes that
        // would end a C string early.
        std::string text;
        const char* problem;  // the whole list refused, or ""
        std::vector<std::string> lineProblems;
        // How many items come through; a list refused whole gives none, even if some of its lines
        // were good.
        size_t items;
    };
    const std::string head = "# kestrin-selection 1\n";
    const Case cases[] = {
        {"a byte-order mark and Windows line ends",
         "\xEF\xBB\xBF# kestrin-selection 1\r\nVehicles\tLOCO1\r\n\r\n",
         "",
         {},
         1},
        {"lines that name no object",
         head
             + "Vehicles\n# a comment\nTrams\tLOCO1\nVehicles\tLONGERNAME\n"
               "Vehicles\tA\\q\nvehicles\tLOCO1\t\t\t\nVehicles\t  \tX\nSounds\tOK\n",
         "",
         {"2: 1 fields where a list has class, header name, file name and description, separated by tabs",
          "4: unknown class \"Trams\"", "5: the header name \"LONGERNAME\" is longer than 8 bytes",
          "6: the header name \"A\\q\" holds a backslash that is no \\xNN",
          "7: 5 fields where a list has class, header name, file name and description, separated by tabs",
          "8: the header name is empty"},
         1},
        {"another version",
         "# kestrin-selection 2\nVehicles\tLOCO1\n",
         "it is a selection list of version 2, and this Kestrin reads version 1",
         {},
         0},
        {"no first line naming the format",
         "Vehicles\tLOCO1\n",
         "it is not a selection list: its first line is not \"# kestrin-selection 1\"",
         {},
         0},
        {"an empty file", "", "it is not a selection list", {}, 0},
        {"binary junk",
         std::string("\x7F"
                     "ELF\x02\x01\x01\x00\x00",
                     9),
         "it is not a text file (byte 0x7F on line 1)",
         {},
         0},
        {"more object lines than any game directory has objects", head + Repeated("Sounds\tSND\n", 50001),
         "it has more than 50000 lines of objects", {}, 0},
        {"bytes that are no UTF-8", head + "Vehicles\tLOCO\xE9\n", "line 2 is not UTF-8 text", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const SelectionListRead read = ParseSelectionList(c.text.data(), c.text.size());
        // Every string contains the empty one, so a case that expects no problem has to compare
        // for equality.
        if (*c.problem)
            EXPECT_TRUE(Contains(read.problem, c.problem)) << read.problem;
        else
            EXPECT_EQ(read.problem, wxString());
        std::vector<std::string> lines;
        for (const ListLineProblem& problem : read.lineProblems)
            lines.push_back(std::to_string(problem.line) + ": " + std::string(problem.problem.utf8_str()));
        EXPECT_EQ(lines, c.lineProblems);
        EXPECT_EQ(read.items.size(), c.items);
    }
}

// A file far larger than any list is refused by its length, before a byte of
// it is read; a folder is no list either. One message names the file.
TEST(SelectionList, FilesThatAreNoListsAreRefusedWithoutReadingThem)
{
    TempDir dir;
    const wxString huge = dir.Write("HUGE.TXT", {'#'});
    std::error_code error;
    // Growing the one-byte file sets its length without the test building the content in memory:
    // 100 << 20 is 104857600, the number in the message below.
    std::filesystem::resize_file(std::filesystem::u8path(std::string(huge.utf8_str())), 100u << 20, error);
    ASSERT_FALSE(error) << error.message();
    // The peak is reset first, or an earlier, higher one would count against this read. Less than
    // 1 MiB of growth for a 100 MiB file shows that the content was not loaded.
    ResetHeapPeak();
    const size_t before = HeapInUse();
    const SelectionListRead read = ReadSelectionList(huge);
    EXPECT_LT(HeapPeak() - before, size_t(1) << 20);
    EXPECT_EQ(read.problem, "Cannot read HUGE.TXT: at 104857600 bytes it is too large to be a selection list.");

    ASSERT_TRUE(wxMkdir(dir.File("FOLDER.TXT")));
    EXPECT_EQ(ReadSelectionList(dir.File("FOLDER.TXT")).problem, "Cannot read FOLDER.TXT: it is a folder, not a file.");
    EXPECT_EQ(ReadSelectionList(dir.File("NONE.TXT")).items.size(), 0u);
    // Only the start is compared, which leaves the wording of the reason open.
    EXPECT_TRUE(Contains(ReadSelectionList(dir.File("NONE.TXT")).problem, "Cannot read NONE.TXT: "));
}
