/*
 * Walks the windows of each open file and turns the visible controls into lines of text with
 * screen coordinates. Update starts a Describe at every file window; Describe picks the kind of
 * each control, hands notebooks and lists to helpers that find their parts, and then goes down
 * into the children. The text is compared with the last one written, so repeated idle calls with
 * nothing moved leave the file alone.
 */
#include "app/LayoutReport.h"

#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/FileWindow.h"
#include "pages/LocoCheckListBox.h"

namespace {

// Tabs and lines have no rectangles of their own in the toolkit; hit tests
// this many pixels apart find them.
constexpr int Step = 2;
// Tabs lie in a strip at the notebook's top edge, within this many pixels.
constexpr int TabStripDepth = 60;

wxString Line(const wxString& title, const char* kind, wxString label, const wxRect& rect)
{
    // A tab or newline inside a label would split the record, since those characters separate the
    // fields and the lines.
    label.Replace("\t", " ");
    label.Replace("\n", " ");
    return wxString::Format("%s\t%s\t%s\t%d %d %d %d\n", title, kind, label, rect.x, rect.y, rect.width, rect.height);
}

// Each tab's extent along the row of tabs, where the pointer would find it.
wxString NotebookTabs(const wxString& title, wxNotebook* book)
{
    const wxSize size = book->GetClientSize();
    // Goes down until one row of points meets a tab, and reports from that row alone. The
    // rectangles are therefore only Step high: hits from x = 10 to x = 48 give a tab 40 wide and 2
    // high, enough to aim a click at.
    for (int y = 0; y < TabStripDepth && y < size.y; y += Step) {
        std::vector<wxRect> tabs(book->GetPageCount());
        bool any = false;
        for (int x = 0; x < size.x; x += Step) {
            const int page = book->HitTest(wxPoint(x, y));
            if (page == wxNOT_FOUND || size_t(page) >= tabs.size())
                continue;
            wxRect& tab = tabs[size_t(page)];
            // The first hit starts the rectangle and later ones widen it.
            tab = tab.IsEmpty() ? wxRect(x, y, Step, Step) : tab.Union(wxRect(x, y, Step, Step));
            any = true;
        }
        if (!any)
            continue;
        wxString lines;
        for (size_t i = 0; i < tabs.size(); ++i)
            if (!tabs[i].IsEmpty())
                lines << Line(title, "tab", book->GetPageText(i),
                              wxRect(book->ClientToScreen(tabs[i].GetTopLeft()), tabs[i].GetSize()));
        return lines;
    }
    return wxString();
}

wxString ListLines(const wxString& title, wxListBox* list)
{
    const wxSize size = list->GetClientSize();
    std::vector<wxRect> lines(list->GetCount());
    // Every pixel row is tested at the middle of the width, so a line's height is exact: hits from
    // y = 18 to y = 35 give 18. A line scrolled partly out of view gets only its visible part, and
    // one wholly out of view stays empty and is left out below.
    for (int y = 0; y < size.y; ++y) {
        const int line = list->HitTest(wxPoint(size.x / 2, y));
        if (line == wxNOT_FOUND || size_t(line) >= lines.size())
            continue;
        wxRect& rect = lines[size_t(line)];
        rect = rect.IsEmpty() ? wxRect(0, y, size.x, 1) : rect.Union(wxRect(0, y, size.x, 1));
    }
    wxString text;
    for (size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].IsEmpty())
            text << Line(title, "line", list->GetString(unsigned(i)),
                         wxRect(list->ClientToScreen(lines[i].GetTopLeft()), lines[i].GetSize()));
    return text;
}

// The rows of a check list that are on screen, each with its tick's place.
wxString ListRows(const wxString& title, LocoCheckListBox* list)
{
    const wxRect client(wxPoint(0, 0), list->GetClientSize());
    wxString text;
    for (int i = 0; i < list->GetCount(); ++i) {
        const wxRect row = list->GetItemRect(i);
        // A row cut off at the top or bottom edge is skipped, so a reported tick is never partly
        // hidden by scrolling.
        if (!client.Contains(row.GetTopLeft()) || !client.Contains(row.GetBottomLeft()))
            continue;
        // The tick is taken as a square at the row's left end, as wide as the row is high.
        const wxRect tick(list->ClientToScreen(row.GetTopLeft()), wxSize(row.height, row.height));
        text << Line(title, "box", list->GetString(i), tick);
    }
    return text;
}

void Describe(const wxString& title, wxWindow* window, wxString& out)
{
    // Leaves out the children as well, which keeps the controls on a notebook's unselected pages
    // out of the report.
    if (!window->IsShownOnScreen())
        return;
    // The first cast that fits decides the kind. A window that fits none, such as a panel, adds no
    // line of its own but is still searched for children.
    if (auto* book = dynamic_cast<wxNotebook*>(window))
        out << NotebookTabs(title, book);
    else if (auto* list = dynamic_cast<wxListBox*>(window))
        out << ListLines(title, list);
    else if (auto* rows = dynamic_cast<LocoCheckListBox*>(window))
        out << ListRows(title, rows);
    else if (auto* box = dynamic_cast<wxCheckBox*>(window))
        out << Line(title, "box", box->GetLabelText(), box->GetScreenRect());
    else if (auto* button = dynamic_cast<wxButton*>(window))
        out << Line(title, "button", button->GetLabelText(), button->GetScreenRect());
    else if (auto* field = dynamic_cast<wxTextCtrl*>(window))
        out << Line(title, "text", field->GetName(), field->GetScreenRect());
    else if (auto* choice = dynamic_cast<wxChoice*>(window))
        out << Line(title, "choice", choice->GetStringSelection(), choice->GetScreenRect());
    else if (auto* label = dynamic_cast<wxStaticText*>(window))
        out << Line(title, "label", label->GetLabelText(), label->GetScreenRect());
    for (wxWindow* child : window->GetChildren())
        Describe(title, child, out);
}

}  // namespace

void LayoutReport::Update()
{
    wxString text;
    // A window that has been closed but not yet deleted is passed over.
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* file = dynamic_cast<FileWindow*>(window); file && !file->IsBeingDeleted())
            Describe(file->GetFileTitle(), file, text);
    if (text == m_written)
        return;
    // Written beside and renamed, so a reader never sees half of it.
    const wxString temp = m_path + ".new";
    wxFFile out(temp, "w");
    // The steps run in this order and stop at the first failure: the data must be written out and
    // closed before the rename replaces the old file. After a failure m_written keeps its old
    // value, so the next call tries again.
    if (!out.IsOpened() || !out.Write(text) || !out.Close() || !wxRenameFile(temp, m_path, true))
        return;
    m_written = text;
}
