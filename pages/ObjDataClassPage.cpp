#include "pages/ObjDataClassPage.h"

#include <algorithm>
#include <unordered_set>

#include <wx/filename.h>

#include <wx/log.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "format/ObjDataListBlock.h"
#include "format/SaveGameFile.h"
#include "objects/ObjectCatalogue.h"
#include "objects/ObjectClass.h"
#include "objects/ObjectPicture.h"
#include "format/RequiredObjects.h"
#include "pages/LocoCheckListBox.h"
#include "pages/ObjDataPage.h"
#include "pages/ObjectPictureCache.h"
#include "pages/ObjectPictureView.h"
#include "pages/WrappingText.h"

namespace {

// The picture is shown twice its size when its half of the page still
// leaves this much room for the details beside it and the lists below; in a
// window of 960 x 720 it keeps its own size.
constexpr int CaptionRoom = 250;
constexpr int ListsRoom = 200;

// One object of each class, for the count under the list: "1 Currency".
constexpr const char* ClassSingular[ObjectClassCount] = {
    "Interface",  "Sound",         "Currency",  "Exhaust FX", "Cliff face",   "Water",        "Ground",
    "Town names", "Cargo type",    "Fence",     "Signal",     "Crossing",     "Street light", "Tunnel",
    "Bridge",     "Train station", "Track mod", "Track",      "Road station", "Road mod",     "Road",
    "Airport",    "Dock",          "Vehicle",   "Tree",       "Snow",         "Climate",      "Shape",
    "Building",   "Scaffolding",   "Industry",  "Region",     "Company",      "Text",
};

// "0 Currencies", "1 Currency".
wxString CountOf(int count, int objectClass)
{
    return wxString::Format("%d %s", count,
                            count == 1 ? wxString(ClassSingular[objectClass]) : ObjectClassName(objectClass));
}

// Whether text holds upperPart, read as UpperCase would read it (a to z as
// their capitals), without making that upper-case copy: every keystroke in
// the filter runs it over the whole class, thousands of labels.
bool ContainsUpper(const wxString& text, const wxString& upperPart)
{
    const auto upper = [](wxStringCharType c) { return c >= 'a' && c <= 'z' ? wxStringCharType(c - 'a' + 'A') : c; };
    const wxStringCharType* t = text.wx_str();
    const wxStringCharType* part = upperPart.wx_str();
    const size_t length = text.length(), partLength = upperPart.length();
    for (size_t start = 0; start + partLength <= length; ++start) {
        size_t k = 0;
        while (k < partLength && upper(t[start + k]) == part[k])
            ++k;
        if (k == partLength)
            return true;
    }
    return false;
}

// Ticks the "Uses" items whose reference the saved game carries: the entry
// the reference resolves to, as the game finds it, not the name as stored.
void TickUsesCarried(LocoCheckListBox* list, const ObjDataFile& entry, const ObjDataListBlock& table)
{
    const std::vector<ObjectReference>& references = entry.GetReferences();
    const std::vector<const ObjDataFile*>& resolved = entry.GetResolved();
    const int count = std::min({list->GetCount(), int(references.size()), int(resolved.size())});
    for (int k = 0; k < count; ++k)
        if (IsCarried(table, RequiredObject{references[size_t(k)], resolved[size_t(k)]}))
            list->Check(k, true);
}

// Ticks the "Used by" items whose object the saved game carries, in any class.
void TickUsersCarried(LocoCheckListBox* list, const ObjDataFile& entry, const ObjDataListBlock& table)
{
    const std::vector<const ObjDataFile*>& users = entry.GetUsedBy();
    const int count = std::min(list->GetCount(), int(users.size()));
    for (int k = 0; k < count; ++k)
        if (users[size_t(k)] && table.IsSelectedInAnyClass(users[size_t(k)]->GetName()))
            list->Check(k, true);
}

}  // namespace

wxBEGIN_EVENT_TABLE(ObjDataClassPage, wxPanel)
    EVT_LOCO_CHECKLISTBOX(ObjDataClassPage::OnCheckListBox)
    EVT_TEXT(wxID_ANY, ObjDataClassPage::OnFilterText)
    EVT_SIZE(ObjDataClassPage::OnSize)
wxEND_EVENT_TABLE()

ObjDataClassPage::ObjDataClassPage(ObjDataPage* owner, wxWindow* parent, ObjDataListBlock* objDataList,
                                   int objectClass)
    : wxPanel(parent, wxID_ANY), m_objDataList(objDataList), m_class(objectClass), m_game(owner->GetGame())
{
    m_filter = new wxTextCtrl(this, wxID_ANY, wxEmptyString);
    m_filter->SetHint("Filter by description or name");
    m_objectList = new LocoCheckListBox(this, wxID_ANY, ObjectClassCapacity(objectClass));
    // Whether a tick fits is the saved game's to say, for objects the filter
    // hides hold slots too: at the list's cap the tick goes to it all the
    // same, to replace the one object of a class of one slot or to say why not.
    m_objectList->SetAskAtCap(true);
    CollectClassEntries();
    FillObjectList();

    m_caption = new WrappingText(this, "This is the caption");
    m_fileText = new WrappingText(this);
    m_fileText->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    m_yearsText = new WrappingText(this);
    m_lockText = new WrappingText(this);
    m_picture = new ObjectPictureView(this, int(ObjectPictureSize));
    auto* usesLabel = new wxStaticText(this, wxID_ANY, "Uses");
    auto* usedByLabel = new wxStaticText(this, wxID_ANY, "Used by");
    m_usesList = new LocoCheckListBox(this, wxID_ANY, LocoCheckListBox::NoCap);
    m_usedByList = new LocoCheckListBox(this, wxID_ANY, LocoCheckListBox::NoCap);
    m_usesList->SetCheckable(false);
    m_usedByList->SetCheckable(false);
    auto* filler = new wxPanel(this, wxID_ANY);
    m_statusBar = new wxStatusBar(this, wxID_ANY, 0);
    m_statusBar->SetFieldsCount(2);
    UpdateStatus();

    auto* objectColumn = new wxBoxSizer(wxVERTICAL);
    objectColumn->Add(m_filter, 0, wxEXPAND | wxBOTTOM, 5);
    objectColumn->Add(m_objectList, 1, wxEXPAND);

    auto* details = new wxFlexGridSizer(2, 2, 0, 0);
    details->AddGrowableRow(1);
    details->AddGrowableCol(0);
    details->AddGrowableCol(1);
    details->Add(usesLabel, 0, wxEXPAND, 0);
    details->Add(usedByLabel, 0, wxEXPAND | wxLEFT, 10);
    details->Add(m_usesList, 0, wxEXPAND, 0);
    details->Add(m_usedByList, 0, wxEXPAND | wxLEFT, 10);

    auto* rightColumn = m_detailSizer = new wxFlexGridSizer(3, 1, 0, 0);
    rightColumn->AddGrowableCol(0);
    rightColumn->AddGrowableRow(1, 1);
    rightColumn->AddGrowableRow(2, 1);
    auto* captionRow = new wxBoxSizer(wxHORIZONTAL);
    captionRow->Add(m_picture, 0, wxBOTTOM, 10);
    auto* captionText = new wxBoxSizer(wxVERTICAL);
    captionText->Add(m_caption, 0, wxEXPAND);
    captionText->Add(m_fileText, 0, wxEXPAND);
    captionText->Add(m_yearsText, 0, wxEXPAND | wxTOP, 5);
    captionText->Add(m_lockText, 0, wxEXPAND | wxTOP, 5);
    captionRow->Add(captionText, 1, wxLEFT, 10);
    rightColumn->Add(captionRow, 0, wxEXPAND, 0);
    rightColumn->Add(details, 0, wxEXPAND);
    rightColumn->Add(filler, 0, wxEXPAND);

    auto* halves = new wxGridSizer(1, 2, 0, 0);
    halves->Add(objectColumn, 0, wxEXPAND | wxRIGHT | wxBOTTOM, 10);
    halves->Add(rightColumn, 0, wxEXPAND);

    auto* outer = new wxFlexGridSizer(2, 1, 0, 0);
    outer->AddGrowableCol(0);
    outer->AddGrowableRow(0);
    outer->Add(halves, 0, wxEXPAND);
    outer->Add(m_statusBar, 0, wxEXPAND);
    SetSizer(outer);
    SetAutoLayout(true);
    Layout();

    ShowFirstItem();
}

ObjDataClassPage::~ObjDataClassPage() = default;

void ObjDataClassPage::SetClass(int objectClass)
{
    m_class = objectClass;
    CollectClassEntries();
    Refill();
}

void ObjDataClassPage::Refill()
{
    FillObjectList();
    UpdateStatus();
    ShowFirstItem();
}

// In the lists' order: by description, then by file name; the objects the
// game directory lacks come after the catalogue's, by name. The catalogue
// keeps its own order, which lookups rely on.
void ObjDataClassPage::CollectClassEntries()
{
    const ObjectCatalogue& catalogue = m_game.GetCatalogue();
    m_classEntries.clear();
    m_sharedDescriptions.clear();
    for (size_t i = 0; i < catalogue.GetCount(); ++i)
        if (catalogue.Get(i).GetObjectClass() == m_class)
            m_classEntries.push_back(&catalogue.Get(i));
    std::stable_sort(m_classEntries.begin(), m_classEntries.end(),
                     [](const ObjDataFile* a, const ObjDataFile* b) { return ListsBefore(*a, *b); });
    // Sorted, objects of one description stand together.
    for (size_t i = 1; i < m_classEntries.size(); ++i) {
        if (SameDescription(*m_classEntries[i], *m_classEntries[i - 1])) {
            m_sharedDescriptions.insert(m_classEntries[i]);
            m_sharedDescriptions.insert(m_classEntries[i - 1]);
        }
    }
    m_catalogueEntries = m_classEntries.size();
    const std::vector<const ObjDataFile*> lacked = m_objDataList->GetLackedEntries(m_class);
    m_classEntries.insert(m_classEntries.end(), lacked.begin(), lacked.end());
}

void ObjDataClassPage::FillObjectList()
{
    const wxArrayString& selected = m_objDataList->GetSelected(m_class);
    const std::unordered_set<wxString, NameHash> selectedNames(selected.begin(), selected.end());
    const wxString filter = UpperCase(m_filter->GetValue());
    CheckListBatch batch(m_objectList);
    m_objectList->Clear();
    m_objectList->SetMaxChecked(ObjectClassCapacity(m_class));
    for (const ObjDataFile* entry : m_classEntries) {
        const bool checked = selectedNames.count(entry->GetName()) > 0;
        if (PassesFilter(*entry, filter))
            m_objectList->Append(ItemLabel(*entry), const_cast<ObjDataFile*>(entry), checked);
    }
    for (int i = 0; i < m_objectList->GetCount(); ++i) {
        const ObjDataFile& entry = *ItemEntry(i);
        m_objectList->SetMuted(i, m_objDataList->IsLackedEntry(entry));
        if (m_sharedDescriptions.count(&entry))
            m_objectList->SetDimmedPart(i, entry.GetDescription().length(), wxString::npos);
    }
    UpdateLocks();
}

// Objects of the same description are told apart by their file names.
wxString ObjDataClassPage::ItemLabel(const ObjDataFile& entry) const
{
    if (m_objDataList->IsLackedEntry(entry) || m_objDataList->IsPackedEntry(entry))
        return DescriptionOf(entry);
    if (m_sharedDescriptions.count(&entry))
        return DescriptionWithName(entry);
    return entry.GetDescription();
}

// An object the game directory lacks has no description: its slot's name stands for it.
wxString ObjDataClassPage::DescriptionOf(const ObjDataFile& entry) const
{
    if (m_objDataList->IsLackedEntry(entry))
        return entry.GetName() + " (" + NotInGameDirectoryText + ")";
    if (m_objDataList->IsPackedEntry(entry))
        return entry.GetDescription() + " (" + InTheSavedGameText + ")";
    return entry.GetDescription();
}

// Letter case is ignored as it is for object names: only a to z count.
bool ObjDataClassPage::PassesFilter(const ObjDataFile& entry, const wxString& upperFilter) const
{
    return upperFilter.empty() || ContainsUpper(ItemLabel(entry), upperFilter)
           || ContainsUpper(entry.GetName(), upperFilter);
}

// What the list holds, objects the game directory lacks included; a filter
// says how many of them it shows.
void ObjDataClassPage::UpdateStatus()
{
    const int all = int(m_classEntries.size());
    wxString listed = m_filter->GetValue().empty()
                          ? CountOf(all, m_class)
                          : wxString::Format("%d of %s shown", m_objectList->GetCount(), CountOf(all, m_class));
    int lacked = 0, packed = 0;
    for (size_t i = m_catalogueEntries; i < m_classEntries.size(); ++i)
        ++(m_objDataList->IsPackedEntry(*m_classEntries[i]) ? packed : lacked);
    if (lacked > 0)
        listed << wxString::Format(" (%d %s)", lacked, NotInGameDirectoryText);
    if (packed > 0)
        listed << wxString::Format(" (%d %s)", packed, InTheSavedGameText);
    m_statusBar->SetStatusText(listed, 0);
    // The whole class counts: an object the filter hides still holds its slot.
    m_statusBar->SetStatusText(wxString::Format("%d/%d items selected", m_objDataList->GetSelectedCount(m_class),
                                                ObjectClassCapacity(m_class)),
                               1);
}

// A class without objects (or a filter that leaves none) has no item to
// describe: the detail area is then empty.
void ObjDataClassPage::ShowFirstItem()
{
    if (m_objectList->GetCount() > 0) {
        ShowDetails(0);
        return;
    }
    m_shownItem = -1;
    m_caption->SetText(wxEmptyString);
    m_fileText->SetText(wxEmptyString);
    m_yearsText->SetText(wxEmptyString);
    m_lockText->SetText(wxEmptyString);
    m_picture->SetPicture(wxImage());
    m_usesList->Clear();
    m_usedByList->Clear();
    m_detailSizer->Layout();
}

void ObjDataClassPage::ShowDetails(int index)
{
    const ObjDataFile* entry = ItemEntry(index);
    m_shownItem = index;
    m_caption->SetText(DescriptionOf(*entry));
    m_fileText->SetText(FileNameOf(*entry));
    m_yearsText->SetText(VehicleYearsText(*entry));  // when the game offers a vehicle, and until when
    m_lockText->SetText(LockText(*entry));
    m_picture->SetPicture(GetObjectPictureCache().Get(*entry));
    m_usesList->SetItems(entry->GetUses());
    TickUsesCarried(m_usesList, *entry, *m_objDataList);
    m_usedByList->SetItems(entry->GetUsedByDescriptions());
    TickUsersCarried(m_usedByList, *entry, *m_objDataList);
    m_objectList->HighlightItem(index);
    // The caption's length may have changed: its column is laid out again.
    m_detailSizer->Layout();
}

// The file the object was read from, as the game directory spells it.
wxString ObjDataClassPage::FileNameOf(const ObjDataFile& entry) const
{
    // There is no file: its name is the caption. A copy the saved game
    // brings that the game would skip says why.
    if (m_objDataList->IsLackedEntry(entry)) {
        const wxString reason = m_objDataList->GetLackReason(entry);
        return reason.find("; ") == wxString::npos ? wxString() : reason.AfterFirst(';').Trim(false);
    }
    const wxString file = wxFileName(entry.GetPath()).GetFullName();
    return file.empty() ? entry.GetName() : file;
}

// Only a carried object can be locked: what keeps it in the saved game.
wxString ObjDataClassPage::LockText(const ObjDataFile& entry) const
{
    if (!m_objDataList->IsSelected(entry))
        return wxString();
    const wxString lock = m_objDataList->GetLock(entry);
    return lock.empty() ? wxString() : "Cannot be taken away: " + lock;
}

const ObjDataFile* ObjDataClassPage::ItemEntry(int index) const
{
    return static_cast<const ObjDataFile*>(m_objectList->GetClientData(index));
}

void ObjDataClassPage::OnCheckListBox(CheckListBoxEvent& event)
{
    if (event.GetEventObject() != m_objectList)
        return;  // the detail lists only report the pointer
    const int index = event.GetItemIndex();
    if (event.IsRefused()) {
        if (index < 0)
            return;
        if (event.GetRefusal() == CheckListBoxEvent::LockedItem)
            Untick(index);  // the saved game refuses it and says why
        else
            Tick(index);  // a class of one slot: the tick may take the place of the one there
        return;
    }
    if (!event.IsCheckChange()) {
        ShowDetails(index);
        return;
    }
    if (index < 0)
        return;  // a box that is no item's: nothing of the saved game changed
    if (!m_objectList->IsChecked(index)) {
        Untick(index);
        return;
    }
    Tick(index);
}

// What the object required stays; a locked object stays too.
void ObjDataClassPage::Untick(int index)
{
    const EditOutcome untick = m_game.Untick(*ItemEntry(index));
    m_objectList->Check(index, !untick.IsDone());
    if (!untick.IsDone())
        wxLogError("%s", RefusalSentence(untick.refusal));
    AfterChange();
}

// As the game's own selection does, the tick brings the objects it requires
// and the saved game lacks, or nothing at all.
void ObjDataClassPage::Tick(int index)
{
    const ObjDataFile& entry = *ItemEntry(index);
    const EditOutcome tick = m_game.Tick(entry);
    if (!tick.IsDone()) {
        m_objectList->Check(index, false);
        wxLogError("%s", RefusalSentence(tick.refusal));
        AfterChange();
        return;
    }
    m_objectList->Check(index, true);
    if (tick.replaced)
        UntickReplaced(*tick.replaced);
    if (tick.added.size() > 1)
        TickAdded(tick.added, entry);
    AfterChange();
    if (tick.added.size() > 1 || tick.replaced)
        ShowDetails(index);  // its "Uses" ticks now show what came along
}

// A change may lock or free any carried object of the class: only those
// are asked.
void ObjDataClassPage::AfterChange()
{
    UpdateLocks();
    UpdateStatus();
    if (m_shownItem >= 0 && m_shownItem < m_objectList->GetCount())
        m_lockText->SetText(LockText(*ItemEntry(m_shownItem)));
}

void ObjDataClassPage::UpdateLocks()
{
    for (int i = 0; i < m_objectList->GetCount(); ++i) {
        const bool checked = m_objectList->IsChecked(i);
        m_objectList->SetLocked(i, checked && !m_objDataList->GetLock(*ItemEntry(i)).empty());
    }
}

void ObjDataClassPage::UntickReplaced(const ObjDataFile& replaced)
{
    for (int i = 0; i < m_objectList->GetCount(); ++i)
        if (ItemEntry(i) == &replaced)
            m_objectList->Check(i, false);
}

// Objects of the shown class that a tick brought along are ticked too, where
// the filter lets them be listed.
void ObjDataClassPage::TickAdded(const std::vector<const ObjDataFile*>& added, const ObjDataFile& ticked)
{
    for (const ObjDataFile* object : added) {
        if (object == &ticked || object->GetObjectClass() != m_class)
            continue;
        for (int i = 0; i < m_objectList->GetCount(); ++i)
            if (ItemEntry(i) == object)
                m_objectList->Check(i, true);
    }
}

void ObjDataClassPage::OnFilterText(wxCommandEvent&)
{
    Refill();
}

void ObjDataClassPage::OnSize(wxSizeEvent& event)
{
    const int side = int(ObjectPictureSize);
    const wxSize size = GetClientSize();
    const bool room = size.x / 2 >= 2 * side + CaptionRoom && size.y >= 2 * side + ListsRoom;
    m_picture->SetScale(room ? 2 : 1);  // before the layout that follows
    event.Skip();
}
