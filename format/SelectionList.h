#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "objects/ObjDataFile.h"
#include "objects/ObjectReference.h"

class ObjDataListBlock;

// An object of a selection that travels between saved games: named as the
// game names it, by class and the 8 name bytes of its header, with the file
// name and description a player reads.
struct SelectionItem {
    int objectClass = -1;
    ObjectReference::NameBytes nameBytes{};
    // From a saved game: the object's whole header, so that a custom object
    // stands for its own version only, as the game matches it. A list has none.
    std::optional<ObjDataFile::Header> header;
    wxString fileName;
    wxString description;
    // The saved game it comes from brings it packed inside.
    bool packed = false;
    // The line of the list that names it; 0 for an object of a saved game.
    size_t line = 0;

    // The header the game's rule (HeadersMatch) is applied to: the whole one
    // when known, else one of the class and name bytes alone, which stands
    // for every version of the object.
    ObjDataFile::Header MatchHeader() const;
    // The name bytes as the game's single-byte text, trailing blanks cut.
    wxString HeaderNameText() const;
};
using Selection = std::vector<SelectionItem>;

// The objects a saved game carries, class by class, each class in the order
// of its selection.
Selection SelectionOf(const ObjDataListBlock& table);

// A selection list: plain UTF-8 text, one object a line: class name, header
// name, file name and description, separated by tabs. Its first line names
// the format and its version; other lines starting with # are comments.
// Header name bytes that are control characters, and backslashes, stand as
// \xNN, so that every name comes back byte for byte.
constexpr char SelectionListFormat[] = "kestrin-selection";
constexpr int SelectionListVersion = 1;
// A list of every object of a 16,000-object game directory takes about 1.5
// MB; a file beyond this is no list, and is refused before it is read.
constexpr size_t MaxSelectionListSize = size_t(4) << 20;

// The list's text, first line "# kestrin-selection 1".
std::string FormatSelectionList(const Selection& items);

// A line of a list that names no object the reader can use, and why.
struct ListLineProblem {
    size_t line;
    wxString problem;
};

struct SelectionListRead {
    Selection items;
    std::vector<ListLineProblem> lineProblems;
    // Why the whole list is refused; empty when it was read.
    wxString problem;
};

// Reads a list's bytes. The whole list is refused when it is no UTF-8 text
// (binary data, a stray byte) or its first line names another format or
// version; a line that names no object (an unknown class, a header name
// that cannot be one, too few or too many fields) is left out and reported.
SelectionListRead ParseSelectionList(const char* data, size_t size);
// Reads the list at path as ParseSelectionList does. A refusal is one
// message naming the file: "Cannot read LIST.TXT: it is a folder, not a file."
// A file larger than MaxSelectionListSize is refused before it is read.
SelectionListRead ReadSelectionList(const wxString& path);
// "LIST.TXT, line 7: unknown class "Trams"".
wxString DescribeLineProblem(const wxString& path, const ListLineProblem& problem);

// Writes the list to path as a save is written (beside it, then renamed
// into place); empty when done, else one message naming the file.
wxString WriteSelectionList(const wxString& path, const Selection& items);
