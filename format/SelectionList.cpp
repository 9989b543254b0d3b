/*
 * Turns a selection of objects into tab-separated UTF-8 text and back, and collects one from a
 * saved game's object table. FormatSelectionList makes the text that WriteSelectionList stores;
 * ReadSelectionList loads a file within the size cap and hands its bytes to ParseSelectionList,
 * which passes object lines to ReadItem. Problems travel as strings, empty meaning success: a bad
 * format line or encoding refuses the whole list, a bad object line costs that line alone.
 * NameField and ReadNameField have to change together, or name bytes would not survive the round
 * trip.
 */
#include "format/SelectionList.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <wx/file.h>
#include <wx/filename.h>

#include "format/FileOps.h"
#include "format/ObjDataListBlock.h"

namespace {

// The leading # makes the reader skip this line as a comment.
constexpr char Columns[] = "# class\theader name\tfile name\tdescription\n";
// Class and header name identify an object; file name and description may be left off.
constexpr size_t FewestFields = 2, MostFields = 4;
constexpr char Utf8ByteOrderMark[] = "\xEF\xBB\xBF";
// More object lines than any game directory has objects: the list is no
// list of objects (and its lines would take memory out of all proportion).
constexpr size_t MaxObjectLines = 50000;
// What a message quotes of a field.
constexpr size_t QuotedLength = 40;

// A field as a message quotes it: "OGHGE44", a long one cut short.
wxString Quoted(const wxString& field)
{
    return "\"" + (field.length() > QuotedLength ? field.Left(QuotedLength) + "..." : field) + "\"";
}

// Bytes a list shows as \xNN: control characters and the backslash itself.
bool IsEscaped(uint8_t byte)
{
    // 0x80 to 0x9F are control characters too once a byte is taken as Latin-1, as NameField does.
    return byte < 0x20 || (byte >= 0x7F && byte <= 0x9F) || byte == '\\';
}

// Name bytes as a list's field: trailing blanks cut, the reader pads them again.
wxString NameField(const ObjectReference::NameBytes& bytes)
{
    size_t length = bytes.size();
    // Zero bytes are not cut here: they come out as \x00, since the reader pads with blanks and
    // could not restore them.
    while (length > 0 && bytes[length - 1] == ' ')
        --length;
    wxString field;
    for (size_t i = 0; i < length; ++i) {
        if (IsEscaped(bytes[i]))
            field << wxString::Format("\\x%02X", bytes[i]);
        else
            field << wxUniChar(unsigned(bytes[i]));
    }
    return field;
}

// A file name or description stays on its line and in its column.
wxString TextField(const wxString& text)
{
    wxString field;
    // A tab or line feed in the text would split the line in the wrong place. The replacement is
    // not undone on reading, which MatchHeader does not mind: it never looks at these two fields.
    for (wxUniChar c : text)
        field << (c.GetValue() < 0x20 || c.GetValue() == 0x7F ? wxUniChar(' ') : c);
    return field;
}

// The value of a hex digit in either letter case, or -1, which ReadNameField takes as a broken
// escape.
int HexDigit(wxUniChar c)
{
    const unsigned v = c.GetValue();
    return v >= '0' && v <= '9'   ? int(v - '0')
           : v >= 'A' && v <= 'F' ? int(v - 'A' + 10)
           : v >= 'a' && v <= 'f' ? int(v - 'a' + 10)
                                  : -1;
}

// The 8 name bytes a field spells, padded with blanks; empty when it spells
// them, else why not.
wxString ReadNameField(const wxString& field, ObjectReference::NameBytes& bytes)
{
    bytes.fill(' ');
    size_t count = 0;
    for (size_t i = 0; i < field.length(); ++i) {
        unsigned value = field[i].GetValue();
        if (value == '\\') {
            // An escape needs four characters, so i + 3 must still lie inside the field before any
            // of them is looked at. A failed first digit carries over into low, leaving one test
            // for both.
            const int high = i + 3 < field.length() && field[i + 1] == 'x' ? HexDigit(field[i + 2]) : -1;
            const int low = high >= 0 ? HexDigit(field[i + 3]) : -1;
            if (low < 0)
                return wxString::Format("the header name %s holds a backslash that is no \\xNN", Quoted(field));
            // For \x5C high is 5 and low is 12, giving 92, the backslash itself. The loop's own
            // step passes the fourth character.
            value = unsigned(high * 16 + low);
            i += 3;
        } else if (value > 0xFF) {
            return wxString::Format("the header name %s is not single-byte text", Quoted(field));
        }
        // Counts bytes, not characters: an escape takes four characters of the field but one of
        // the 8 places. Testing before the store keeps a ninth byte from being written past the
        // array.
        if (count == bytes.size())
            return wxString::Format("the header name %s is longer than %zu bytes", Quoted(field), bytes.size());
        bytes[count++] = uint8_t(value);
    }
    // Blanks alone would be written back as nothing.
    const bool blank = std::all_of(bytes.begin(), bytes.end(), [](uint8_t byte) { return byte == ' '; });
    return blank ? wxString("the header name is empty") : wxString();
}

// The class number is the index of its name, compared without regard to case; -1 when no class has
// that name.
int ClassNamed(const wxString& name)
{
    for (int c = 0; c < ObjectClassCount; ++c)
        if (EqualsNoCase(ObjectClassName(c), name))
            return c;
    return -1;
}

// One object's line; empty when it names one, else why not.
wxString ReadItem(const wxString& line, SelectionItem& item)
{
    // The zero escape character turns off wxSplit's own backslash handling, which would otherwise
    // interfere with the \xNN escapes before ReadNameField sees them.
    const wxArrayString fields = wxSplit(line, '\t', '\0');
    if (fields.size() < FewestFields || fields.size() > MostFields)
        return wxString::Format("%zu fields where a list has class, header name, file name and description, "
                                "separated by tabs",
                                fields.size());
    item.objectClass = ClassNamed(fields[0]);
    if (item.objectClass < 0)
        return wxString::Format("unknown class %s", Quoted(fields[0]));
    // On a problem the item is left half filled, so the caller must not use it.
    const wxString problem = ReadNameField(fields[1], item.nameBytes);
    if (!problem.empty())
        return problem;
    item.fileName = fields.size() > 2 ? fields[2] : wxString();
    item.description = fields.size() > 3 ? fields[3] : wxString();
    return wxString();
}

// Why the first line names no list this reader reads; empty when it does.
wxString CheckFormatLine(wxString line)
{
    // Takes its own copy of the line, which it cuts down step by step: "# kestrin-selection 1"
    // becomes "kestrin-selection 1", then " 1", then "1".
    const wxString notList = wxString::Format("it is not a selection list: its first line is not \"# %s %d\"",
                                              SelectionListFormat, SelectionListVersion);
    if (!line.StartsWith("#", &line))
        return notList;
    line.Trim(false).Trim(true);
    wxString version;
    // The blank keeps a longer format name that merely begins with this one from passing.
    if (!line.StartsWith(SelectionListFormat, &version) || (!version.empty() && version[0] != ' '))
        return notList;
    version.Trim(false);
    unsigned long number = 0;
    // ToULong alone would accept a sign, as in "+1"; the digit search turns that away.
    if (version.empty() || !version.ToULong(&number) || version.find_first_not_of("0123456789") != wxString::npos)
        return notList;
    if (number != unsigned(SelectionListVersion))
        return wxString::Format("it is a selection list of version %s, and this Kestrin reads version %d", version,
                                SelectionListVersion);
    return wxString();
}

// Why a line's bytes are no text: a control byte other than the tab, or
// bytes that are no UTF-8.
wxString CheckText(const char* data, size_t size, size_t lineNumber, wxString& text)
{
    for (size_t i = 0; i < size; ++i) {
        const uint8_t byte = uint8_t(data[i]);
        if ((byte < 0x20 && byte != '\t') || byte == 0x7F)
            return wxString::Format("it is not a text file (byte 0x%02X on line %zu)", byte, lineNumber);
    }
    // FromUTF8 gives an empty string for malformed bytes, so empty text from a line that has bytes
    // means failure. An empty line is fine.
    text = wxString::FromUTF8(data, size);
    if (size > 0 && text.empty())
        return wxString::Format("line %zu is not UTF-8 text", lineNumber);
    return wxString();
}

// The whole file, read piece by piece up to the cap: a file that grew past
// it since its length was taken is refused all the same.
wxString ReadCapped(wxFile& file, std::string& bytes)
{
    std::vector<char> piece(size_t(1) << 16);
    for (;;) {
        const auto got = file.Read(piece.data(), piece.size());
        if (got == wxInvalidOffset)
            return "it cannot be read";
        if (got == 0)
            return wxString();
        bytes.append(piece.data(), size_t(got));
        // Checked after each piece, so memory exceeds the cap by one piece of 64 KiB at most.
        if (bytes.size() > MaxSelectionListSize)
            return "it is too large to be a selection list";
    }
}

}  // namespace

ObjDataFile::Header SelectionItem::MatchHeader() const
{
    if (header)
        return *header;
    // Not custom: the game's rule then compares class and name bytes only.
    ObjDataFile::Header built{};
    // The class sits in the low bits and the origin from bit 6 up. objectClass must be set by now:
    // its default of -1 would fill the whole byte.
    built[0] = uint8_t(objectClass | uint8_t(ObjectOrigin::Game) << 6);
    std::copy(nameBytes.begin(), nameBytes.end(), built.begin() + HeaderNameOffset);
    return built;
}

wxString SelectionItem::HeaderNameText() const
{
    // Zero bytes are cut as well as blanks, unlike in NameField: this text is for reading and need
    // not give the bytes back.
    size_t length = nameBytes.size();
    while (length > 0 && (nameBytes[length - 1] == ' ' || nameBytes[length - 1] == 0))
        --length;
    return wxString(reinterpret_cast<const char*>(nameBytes.data()), wxConvISO8859_1, length);
}

Selection SelectionOf(const ObjDataListBlock& table)
{
    Selection items;
    for (int objectClass = 0; objectClass < ObjectClassCount; ++objectClass) {
        for (const wxString& name : table.GetSelected(objectClass)) {
            const ObjDataFile* entry = table.EntryOf(objectClass, name);
            // A selected name without an entry has no header to take name bytes from, so it is
            // left out and the result can be shorter than the table's selection.
            if (!entry)
                continue;
            SelectionItem item;
            item.objectClass = objectClass;
            const ObjDataFile::Header& header = entry->GetHeader();
            std::copy(header.begin() + HeaderNameOffset, header.begin() + HeaderNameOffset + HeaderNameSize,
                      item.nameBytes.begin());
            item.header = header;
            item.fileName = entry->GetName();
            item.description = entry->GetDescription();
            item.packed = table.IsPackedEntry(*entry);
            items.push_back(item);
        }
    }
    return items;
}

// The whole header and the packed mark are not written, so an item read back matches by class and
// name bytes alone.
std::string FormatSelectionList(const Selection& items)
{
    std::string text = wxString::Format("# %s %d\n", SelectionListFormat, SelectionListVersion).ToStdString();
    text += Columns;
    for (const SelectionItem& item : items) {
        const wxString line = ObjectClassName(item.objectClass) + "\t" + NameField(item.nameBytes) + "\t"
                              + TextField(item.fileName) + "\t" + TextField(item.description) + "\n";
        text += line.utf8_str();
    }
    return text;
}

SelectionListRead ParseSelectionList(const char* data, size_t size)
{
    SelectionListRead read;
    const size_t bom = std::strlen(Utf8ByteOrderMark);
    // With the mark left in place the first line would not start with #, and CheckFormatLine would
    // refuse the list.
    if (size >= bom && std::memcmp(data, Utf8ByteOrderMark, bom) == 0) {
        data += bom;
        size -= bom;
    }
    size_t lineNumber = 0;
    // The second condition runs the loop once for empty input, so that it is refused for its
    // missing format line instead of passing as an empty list.
    for (size_t at = 0; at < size || lineNumber == 0;) {
        const char* end = at < size ? static_cast<const char*>(std::memchr(data + at, '\n', size - at)) : nullptr;
        const size_t next = end ? size_t(end - data) + 1 : size;
        // Leaves out the line feed, and below it a carriage return before it: "ab\r\n" has next -
        // at of 4, then length 3, then 2. The last line may lack a line feed.
        size_t length = next - at - (end ? 1 : 0);
        if (length > 0 && data[at + length - 1] == '\r')
            --length;
        ++lineNumber;
        wxString line;
        read.problem = CheckText(data + at, length, lineNumber, line);
        at = next;
        if (read.problem.empty() && lineNumber == 1)
            read.problem = CheckFormatLine(line);
        // Trim changes the string it is called on, hence the copy: ReadItem needs the line with
        // its trailing tabs.
        const bool objectLine = lineNumber > 1 && !line.StartsWith("#") && !wxString(line).Trim().empty();
        // Lines with problems count too, since each takes memory for its message. Exactly 50000
        // object lines pass; the next one refuses the list.
        if (read.problem.empty() && objectLine && read.items.size() + read.lineProblems.size() == MaxObjectLines)
            read.problem = wxString::Format("it has more than %zu lines of objects, more than any game directory "
                                            "has objects",
                                            MaxObjectLines);
        // Items gathered so far are dropped, so a refused list never hands over part of a
        // selection.
        if (!read.problem.empty())
            return {{}, {}, read.problem};
        if (!objectLine)
            continue;
        SelectionItem item;
        item.line = lineNumber;
        const wxString problem = ReadItem(line, item);
        if (problem.empty())
            read.items.push_back(item);
        else
            read.lineProblems.push_back({lineNumber, problem});
    }
    return read;
}

SelectionListRead ReadSelectionList(const wxString& path)
{
    SelectionListRead read;
    const wxString name = wxFileName(path).GetFullName();
    wxFile file;
    wxString problem;
    if (OpenRegularFile(path, file, problem)) {
        const wxFileOffset length = file.Length();
        // Spares reading a file already known to be too large; ReadCapped repeats the check on the
        // bytes that really arrive.
        if (length > wxFileOffset(MaxSelectionListSize)) {
            problem = wxString::Format("at %lld bytes it is too large to be a selection list",
                                       static_cast<long long>(length));
        } else {
            std::string bytes;
            problem = ReadCapped(file, bytes);
            if (problem.empty())
                read = ParseSelectionList(bytes.data(), bytes.size());
        }
    }
    if (!problem.empty())
        read.problem = problem;
    // Refusals from opening, reading and parsing all get their file name here, once. Line problems
    // stay bare for DescribeLineProblem to complete.
    if (!read.problem.empty())
        read.problem = wxString::Format("Cannot read %s: %s.", name, read.problem);
    return read;
}

wxString DescribeLineProblem(const wxString& path, const ListLineProblem& problem)
{
    return wxString::Format("%s, line %zu: %s", wxFileName(path).GetFullName(), problem.line, problem.problem);
}

wxString WriteSelectionList(const wxString& path, const Selection& items)
{
    // The text is complete in memory before the file is touched.
    const std::string text = FormatSelectionList(items);
    const wxString problem = WriteFileAtomically(path, text.data(), text.size());
    return problem.empty() ? problem
                           : wxString::Format("Cannot write %s: %s.", wxFileName(path).GetFullName(), problem);
}
