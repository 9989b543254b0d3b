/*
 * Puts a list of the object classes beside one class page and keeps the two in step. A choice in
 * the list reaches the class page through OnClassSelected; a selection set by program sends no
 * event, so ShowLackedObjects changes both itself.
 */
#include "pages/ObjDataPage.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "format/ObjDataListBlock.h"
#include "format/SaveGameFile.h"
#include "objects/ObjectCatalogue.h"
#include "objects/ObjectClass.h"
#include "pages/ObjDataClassPage.h"

wxBEGIN_EVENT_TABLE(ObjDataPage, wxPanel)
    EVT_LISTBOX(ClassListId, ObjDataPage::OnClassSelected)
wxEND_EVENT_TABLE()

ObjDataPage::ObjDataPage(wxWindow* parent, SaveGameFile& game, SharedObjectFilter& filters)
    : wxPanel(parent, wxID_ANY), m_game(game)
{
    m_classList = new wxListBox(this, ClassListId, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE);
    // Appended in class order, so a line's index is its class number and OnClassSelected can pass
    // it on unchanged.
    for (int c = 0; c < ObjectClassCount; ++c)
        m_classList->Append(ObjectClassName(c));
    m_classList->SetSelection(0);  // by program: no event
    m_classPage = new ObjDataClassPage(this, game, 0, filters);

    m_sizer = new wxFlexGridSizer(1, 2, 0, 0);
    m_sizer->AddGrowableRow(0);
    m_sizer->AddGrowableCol(1);
    m_sizer->Add(m_classList, 0, wxEXPAND | wxALL, 10);
    m_sizer->Add(m_classPage, 0, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, 10);
    SetSizer(m_sizer);
    SetAutoLayout(true);
    Layout();
}

ObjDataPage::~ObjDataPage() = default;

bool ObjDataPage::ShowLackedObjects()
{
    const ObjDataListBlock& table = *std::as_const(m_game).GetObjDataList();
    for (int c = 0; c < ObjectClassCount; ++c) {
        const std::vector<const ObjDataFile*> entries = table.GetLackedEntries(c);
        // An entry in the vector does not suffice: the class counts once IsLackedEntry holds for
        // one of them.
        if (std::none_of(entries.begin(), entries.end(),
                         [&table](const ObjDataFile* entry) { return table.IsLackedEntry(*entry); }))
            continue;
        m_classList->SetSelection(c);
        // ChangeValue sends no text event; the text must be in place before SetClass lists the
        // class by it.
        m_classPage->GetFilter()->ChangeValue(NotInGameDirectoryText);
        m_classPage->SetClass(c);
        return true;
    }
    return false;
}

void ObjDataPage::ShowCatalogueGrown()
{
    m_classPage->SetClass(m_classPage->GetClass());
}

void ObjDataPage::OnClassSelected(wxCommandEvent&)
{
    const int selected = m_classList->GetSelection();
    // Without a selection GetSelection gives wxNOT_FOUND (-1), which must not reach SetClass.
    if (IsObjectClass(selected))
        m_classPage->SetClass(selected);
}
