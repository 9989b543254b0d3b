#include "pages/ObjDataClassPage.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "format/ObjDataListBlock.h"
#include "format/RequiredObjects.h"
#include "format/SaveGameFile.h"
#include "format/WorldUse.h"
#include "objects/ObjectCatalogue.h"
#include "objects/ObjectClass.h"
#include "objects/ObjectPicture.h"
#include "objects/VehicleKind.h"
#include "pages/LocoCheckListBox.h"
#include "pages/ObjectFilter.h"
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

// "0 Currencies", "1 Currency", "4,087 Vehicles".
wxString CountOf(int count, int objectClass)
{
    return GroupedNumber(uint64_t(count)) + " "
           + (count == 1 ? wxString(ClassSingular[objectClass]) : ObjectClassName(objectClass));
}

// The "Kind" choice's lines, in this order after "All kinds".
constexpr VehicleKind ChoosableKinds[] = {VehicleKind::Rail, VehicleKind::Road, VehicleKind::Tram, VehicleKind::Air,
                                          VehicleKind::Water};
constexpr char AllKinds[] = "All kinds";

// "Rail", the kind's name as a line of the choice.
wxString KindLabel(VehicleKind kind)
{
    wxString name = VehicleKindName(kind);
    return name.empty() ? wxString(AllKinds) : name.Left(1).Upper() + name.Mid(1);
}

// Years the year controls accept; four digits keep them narrow.
constexpr int EarliestYear = 0, LatestYear = 9999;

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
    EVT_CHOICE(wxID_ANY, ObjDataClassPage::OnFilterChoice)
    EVT_SPINCTRL(wxID_ANY, ObjDataClassPage::OnYears)
    EVT_SIZE(ObjDataClassPage::OnSize)
wxEND_EVENT_TABLE()

ObjDataClassPage::ObjDataClassPage(wxWindow* parent, SaveGameFile& game, int objectClass, SharedObjectFilter& filters)
    : wxPanel(parent, wxID_ANY), m_class(objectClass), m_game(game), m_filters(filters)
{
    m_filter = new wxTextCtrl(this, wxID_ANY, wxEmptyString);
    m_filter->SetHint("Filter by description or name");
    // Bound to the text alone: the year controls send text events too.
    m_filter->Bind(wxEVT_TEXT, &ObjDataClassPage::OnFilterText, this);
    wxArrayString shows;
    for (int i = 0; i < ShowObjectsCount; ++i)
        shows.Add(ShowObjectsLabel(ShowObjects(i)));
    m_show = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, shows);
    wxArrayString kinds;
    kinds.Add(AllKinds);
    for (VehicleKind kind : ChoosableKinds)
        kinds.Add(KindLabel(kind));
    m_kind = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, kinds);
    m_designedFrom = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                    wxSP_ARROW_KEYS, EarliestYear, LatestYear);
    m_designedTo = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                                  EarliestYear, LatestYear);
    FindYearSpan();
    m_objectList = new LocoCheckListBox(this, wxID_ANY);
    // Whether a tick is made is the saved game's to say: it may bring required
    // objects, replace the one object of a class of one slot, or find no room
    // (objects the filter hides hold slots too).
    m_objectList->SetAskBeforeTick(true);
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
    m_usesList = new LocoCheckListBox(this, wxID_ANY);
    m_usedByList = new LocoCheckListBox(this, wxID_ANY);
    m_usesList->SetCheckable(false);
    m_usedByList->SetCheckable(false);
    auto* filler = new wxPanel(this, wxID_ANY);
    m_statusBar = new wxStatusBar(this, wxID_ANY, 0);
    m_statusBar->SetFieldsCount(2);
    UpdateStatus();

    auto* objectColumn = new wxBoxSizer(wxVERTICAL);
    objectColumn->Add(m_filter, 0, wxEXPAND | wxBOTTOM, 5);
    auto* showRow = new wxBoxSizer(wxHORIZONTAL);
    showRow->Add(new wxStaticText(this, wxID_ANY, "Show"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    showRow->Add(m_show, 1, wxALIGN_CENTER_VERTICAL);
    objectColumn->Add(showRow, 0, wxEXPAND | wxBOTTOM, 5);
    // The kind above the years: side by side they would not fit a narrow window's column.
    m_vehicleRow = new wxBoxSizer(wxVERTICAL);
    auto* kindRow = new wxBoxSizer(wxHORIZONTAL);
    kindRow->Add(new wxStaticText(this, wxID_ANY, "Kind"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    kindRow->Add(m_kind, 1, wxALIGN_CENTER_VERTICAL);
    m_vehicleRow->Add(kindRow, 0, wxEXPAND | wxBOTTOM, 5);
    auto* yearRow = new wxBoxSizer(wxHORIZONTAL);
    yearRow->Add(new wxStaticText(this, wxID_ANY, "designed from"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    yearRow->Add(m_designedFrom, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    yearRow->Add(new wxStaticText(this, wxID_ANY, "to"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    yearRow->Add(m_designedTo, 0, wxALIGN_CENTER_VERTICAL);
    m_vehicleRow->Add(yearRow, 0, wxEXPAND);
    objectColumn->Add(m_vehicleRow, 0, wxEXPAND | wxBOTTOM, 5);
    objectColumn->Add(m_objectList, 1, wxEXPAND);
    m_filterColumn = objectColumn;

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
    ShowFilterControls();
    Layout();

    ShowFirstItem();
    // Another page changed the shared filters: this one lists its class again.
    m_filters.Listen(this, [this] {
        ShowFilterControls();
        Refill();
    });
}

const ObjDataListBlock& ObjDataClassPage::Table() const
{
    return *std::as_const(m_game).GetObjDataList();
}

ObjDataClassPage::~ObjDataClassPage()
{
    m_filters.Forget(this);
}

void ObjDataClassPage::SetClass(int objectClass)
{
    m_class = objectClass;
    CollectClassEntries();
    if (m_class == VehicleClass)
        FindYearSpan();  // the catalogue may have grown since
    ShowFilterControls();
    Refill();
}

void ObjDataClassPage::FindYearSpan()
{
    m_firstYear = m_lastYear = 0;
    const ObjectCatalogue& catalogue = m_game.GetCatalogue();
    for (size_t i = 0; i < catalogue.GetCount(); ++i) {
        const int year = catalogue.Get(i).GetDesignYear();
        if (catalogue.Get(i).GetObjectClass() != VehicleClass || year == 0)
            continue;
        m_firstYear = m_firstYear == 0 ? year : std::min(m_firstYear, year);
        m_lastYear = std::max(m_lastYear, year);
    }
}

void ObjDataClassPage::ShowFilterControls()
{
    const ObjectFilter& filter = m_filters.Get();
    m_show->SetSelection(int(filter.show));
    int kind = 0;
    for (size_t i = 0; i < std::size(ChoosableKinds); ++i)
        if (ChoosableKinds[i] == filter.kind)
            kind = int(i) + 1;
    m_kind->SetSelection(kind);
    // An open bound shows the catalogue's own first or last year.
    m_designedFrom->SetValue(filter.designedFrom > 0 ? filter.designedFrom : m_firstYear);
    m_designedTo->SetValue(filter.designedTo > 0 ? filter.designedTo : m_lastYear);
    const bool vehicles = m_class == VehicleClass;
    if (m_filterColumn->IsShown(m_vehicleRow) != vehicles) {
        m_filterColumn->Show(m_vehicleRow, vehicles);
        Layout();
    }
}

// A year at or beyond the catalogue's span bounds nothing, so that vehicles
// without years stay listed until a bound is set within it.
void ObjDataClassPage::TakeFilterControls()
{
    ObjectFilter filter;
    filter.show = ShowObjects(std::max(0, m_show->GetSelection()));
    const int kind = m_kind->GetSelection();
    filter.kind = kind >= 1 && size_t(kind) <= std::size(ChoosableKinds) ? ChoosableKinds[kind - 1]
                                                                          : VehicleKind::Unknown;
    const int from = m_designedFrom->GetValue(), to = m_designedTo->GetValue();
    filter.designedFrom = from > m_firstYear ? from : 0;
    filter.designedTo = to < m_lastYear ? to : 0;
    if (filter == m_filters.Get())
        return;
    m_filters.Set(filter, this);
    Refill();
}

void ObjDataClassPage::OnFilterChoice(wxCommandEvent&)
{
    TakeFilterControls();
}

void ObjDataClassPage::OnYears(wxSpinEvent&)
{
    TakeFilterControls();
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
    const std::vector<const ObjDataFile*> lacked = Table().GetLackedEntries(m_class);
    m_classEntries.insert(m_classEntries.end(), lacked.begin(), lacked.end());
}

void ObjDataClassPage::FillObjectList()
{
    const wxArrayString& selected = Table().GetSelected(m_class);
    const std::unordered_set<wxString, NameHash> selectedNames(selected.begin(), selected.end());
    const wxString filter = UpperCase(m_filter->GetValue());
    CheckListBatch batch(m_objectList);
    m_objectList->Clear();
    for (const ObjDataFile* entry : m_classEntries) {
        const bool checked = selectedNames.count(entry->GetName()) > 0;
        if (PassesFilter(*entry, filter, checked))
            m_objectList->Append(ItemLabel(*entry), const_cast<ObjDataFile*>(entry), checked);
    }
    for (int i = 0; i < m_objectList->GetCount(); ++i) {
        const ObjDataFile& entry = *ItemEntry(i);
        m_objectList->SetMuted(i, Table().IsLackedEntry(entry));
        if (m_sharedDescriptions.count(&entry))
            m_objectList->SetDimmedPart(i, entry.GetDescription().length(), wxString::npos);
    }
    UpdateLocks();
}

// Objects of the same description are told apart by their file names.
wxString ObjDataClassPage::ItemLabel(const ObjDataFile& entry) const
{
    if (Table().IsLackedEntry(entry) || Table().IsPackedEntry(entry))
        return DescriptionOf(entry);
    if (m_sharedDescriptions.count(&entry))
        return DescriptionWithName(entry);
    return entry.GetDescription();
}

// An object the game directory lacks has no description: its slot's name stands for it.
wxString ObjDataClassPage::DescriptionOf(const ObjDataFile& entry) const
{
    if (Table().IsLackedEntry(entry))
        return entry.GetName() + " (" + NotInGameDirectoryText + ")";
    if (Table().IsPackedEntry(entry))
        return entry.GetDescription() + " (" + InTheSavedGameText + ")";
    return entry.GetDescription();
}

// Letter case is ignored as it is for object names: only a to z count.
bool ObjDataClassPage::PassesFilter(const ObjDataFile& entry, const wxString& upperFilter, bool ticked) const
{
    const ObjectFilter& filter = m_filters.Get();
    switch (filter.show) {
    case ShowObjects::All:
        break;
    case ShowObjects::Ticked:
        if (!ticked)
            return false;
        break;
    case ShowObjects::NotTicked:
        if (ticked)
            return false;
        break;
    case ShowObjects::Locked:
        if (!ticked || Table().GetLock(entry).empty())
            return false;
        break;
    case ShowObjects::NotInGameDirectory:
        if (!Table().IsLackedEntry(entry))
            return false;
        break;
    case ShowObjects::Packed:
        if (!Table().IsPackedEntry(entry))
            return false;
        break;
    }
    if (m_class == VehicleClass) {
        if (filter.kind != VehicleKind::Unknown && VehicleKindOf(entry) != filter.kind)
            return false;
        const int year = entry.GetDesignYear();
        if ((filter.designedFrom > 0 && year < filter.designedFrom) || (filter.designedTo > 0 && year > filter.designedTo))
            return false;
    }
    return upperFilter.empty() || ContainsUpper(ItemLabel(entry), upperFilter)
           || ContainsUpper(entry.GetName(), upperFilter);
}

// What the list holds, objects the game directory lacks included; a filter
// says how many of them it shows.
void ObjDataClassPage::UpdateStatus()
{
    const int all = int(m_classEntries.size());
    const int selected = Table().GetSelectedCount(m_class);
    const int capacity = ObjectClassCapacity(m_class);
    wxString listed = CountOf(all, m_class);
    if (!m_filter->GetValue().empty() || m_filters.Get().Narrows(m_class))
        // "12 of 4,087 shown, 40/224 ticked"
        listed = GroupedNumber(uint64_t(m_objectList->GetCount())) + " of " + GroupedNumber(uint64_t(all))
                 + " shown, " + GroupedNumber(uint64_t(selected)) + "/" + GroupedNumber(uint64_t(capacity))
                 + " ticked";
    int lacked = 0, packed = 0;
    for (size_t i = m_catalogueEntries; i < m_classEntries.size(); ++i)
        ++(Table().IsPackedEntry(*m_classEntries[i]) ? packed : lacked);
    if (lacked > 0)
        listed << wxString::Format(" (%d %s)", lacked, NotInGameDirectoryText);
    if (packed > 0)
        listed << wxString::Format(" (%d %s)", packed, InTheSavedGameText);
    m_statusBar->SetStatusText(listed, 0);
    // The whole class counts: an object the filter hides still holds its slot.
    m_statusBar->SetStatusText(wxString::Format("%d/%d items selected", selected, capacity), 1);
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
    TickUsesCarried(m_usesList, *entry, Table());
    m_usedByList->SetItems(entry->GetUsedByDescriptions());
    TickUsersCarried(m_usedByList, *entry, Table());
    m_objectList->HighlightItem(index);
    // The caption's length may have changed: its column is laid out again.
    m_detailSizer->Layout();
}

// The file the object was read from, as the game directory spells it.
wxString ObjDataClassPage::FileNameOf(const ObjDataFile& entry) const
{
    // There is no file: its name is the caption. A copy the saved game
    // brings that the game would skip says why.
    if (Table().IsLackedEntry(entry)) {
        const wxString reason = Table().GetLackReason(entry);
        return reason.find("; ") == wxString::npos ? wxString() : reason.AfterFirst(';').Trim(false);
    }
    const wxString file = wxFileName(entry.GetPath()).GetFullName();
    return file.empty() ? entry.GetName() : file;
}

// Only a carried object can be locked: what keeps it in the saved game.
wxString ObjDataClassPage::LockText(const ObjDataFile& entry) const
{
    if (!Table().IsSelected(entry))
        return wxString();
    const wxString lock = Table().GetLock(entry);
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
            Tick(index);
        return;
    }
    if (!event.IsCheckChange()) {
        ShowDetails(index);
        return;
    }
    // Only an untick comes as a change: a tick is asked first.
    if (index >= 0 && !m_objectList->IsChecked(index))
        Untick(index);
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
        m_objectList->SetLocked(i, checked && !Table().GetLock(*ItemEntry(i)).empty());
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
