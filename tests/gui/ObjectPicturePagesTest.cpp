// Object pictures on the "ObjData" and "Companies" pages of a real savegame
// window, driven with the pointer: the screen shows the core's picture of
// the object under the pointer, an object without one leaves the area empty
// and says why once, and the pictures kept stay few however many objects
// the pointer meets.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <wx/checkbox.h>
#include <wx/eventfilter.h>
#include <wx/filefn.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "GuiTestSupport.h"
#include "app/FileType.h"
#include "app/MainFrame.h"
#include "app/SaveGameWindow.h"
#include "objects/ObjectCatalogue.h"
#include "objects/ObjectPicture.h"
#include "pages/CompanyListPage.h"
#include "pages/CompanyPage.h"
#include "pages/CompanyVehiclePage.h"
#include "pages/LocoCheckListBox.h"
#include "pages/ObjDataClassPage.h"
#include "pages/ObjDataPage.h"
#include "pages/ObjectPictureCache.h"
#include "pages/ObjectPictureView.h"
#include "pages/WrappingText.h"
#include "support/GeneratedVehicle.h"
#include "support/ImageTableBuilder.h"
#include "support/ObjectBuilder.h"
#include "support/SaveBuilder.h"

namespace {

namespace C = ObjectClasses;
const size_t FirstVehicle = size_t(ObjectClassFirstSlot(VehicleClass));
// More generated vehicles than the cache holds.
constexpr size_t GeneratedCount = ObjectPictureCache::Capacity + 4;

// Counts the pointer entering check list items, as the lists report it.
class EnterCount : public wxEventFilter {
public:
    EnterCount() { wxEvtHandler::AddFilter(this); }
    ~EnterCount() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() != CheckListBoxEventType)
            return Event_Skip;
        const auto& notification = static_cast<CheckListBoxEvent&>(event);
        count += !notification.IsCheckChange() && !notification.IsRefused();
        return Event_Skip;
    }
    int count = 0;
};

Bytes HeaderOf(const ObjDataFile& entry)
{
    return Bytes(entry.GetHeader().begin(), entry.GetHeader().end());
}

wxString GeneratedName(size_t i)
{
    return wxString::Format("GEN%05zu", i);
}

// A vehicle whose image table claims three entries and holds one.
ObjectBuilder BrokenVehicle()
{
    return ObjectBuilder(VehicleClass, "BROKEN")
        .Description("Broken tram")
        .Tail(ImageTableBuilder().Plain(2, 2, {1, 2, 3, 4}).SetCount(3).Build());
}

// Pixels where image (scale times the picture's size) differs from the
// core's picture: opaque pixels by colour; transparent ones by being
// transparent when image has alpha, else (a screen) by showing the same as
// the first transparent pixel: the page, with nothing left over from
// another picture. Glass, half transparent, is left out: the display blends
// it with the page.
int Mismatches(const wxImage& image, const RgbaImage& picture, int scale)
{
    if (!image.IsOk() || image.GetWidth() < int(picture.width) * scale
        || image.GetHeight() < int(picture.height) * scale)
        return -1;
    int pageX = -1, pageY = -1;
    for (size_t i = 0; i < picture.width * picture.height && pageX < 0; ++i)
        if (picture.rgba[4 * i + 3] == 0) {
            pageX = int(i % picture.width) * scale;
            pageY = int(i / picture.width) * scale;
        }
    int mismatches = 0;
    for (unsigned y = 0; y < picture.height; ++y)
        for (unsigned x = 0; x < picture.width; ++x) {
            const uint8_t* p = &picture.rgba[4 * (size_t(y) * picture.width + x)];
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx) {
                    const int ix = int(x) * scale + dx, iy = int(y) * scale + dy;
                    if (p[3] == 255)
                        mismatches += image.GetRed(ix, iy) != p[0] || image.GetGreen(ix, iy) != p[1]
                                      || image.GetBlue(ix, iy) != p[2];
                    else if (p[3] == 0 && image.HasAlpha())
                        mismatches += image.GetAlpha(ix, iy) != 0;
                    else if (p[3] == 0)
                        mismatches += image.GetRed(ix, iy) != image.GetRed(pageX, pageY)
                                      || image.GetGreen(ix, iy) != image.GetGreen(pageX, pageY)
                                      || image.GetBlue(ix, iy) != image.GetBlue(pageX, pageY);
                }
        }
    return mismatches;
}

size_t OpaqueCount(const RgbaImage& picture)
{
    size_t opaque = 0;
    for (size_t i = 3; i < picture.rgba.size(); i += 4)
        opaque += picture.rgba[i] == 255;
    return opaque;
}

// Whether a screen rectangle is one colour: the page, and no picture on it.
bool IsPlain(const wxImage& image)
{
    if (!image.IsOk())
        return false;
    const unsigned char* data = image.GetData();
    const size_t size = size_t(image.GetWidth()) * size_t(image.GetHeight()) * 3;
    for (size_t i = 3; i < size; i += 3)
        if (data[i] != data[0] || data[i + 1] != data[1] || data[i + 2] != data[2])
            return false;
    return true;
}

class ObjectPicturePagesTest : public SaveWindowTest {
protected:
    ObjectPicturePagesTest()
    {
        NoDoubleClicks();
        std::vector<ObjectBuilder> built{BrokenVehicle()};
        for (size_t i = 0; i < GeneratedCount; ++i)
            built.push_back(GeneratedVehicle(i % 8, std::string(GeneratedName(i).utf8_str())));
        const wxString objData = WriteObjDataDir(m_game.Path(), built);
        for (const char* name : {"OG_TRAM2", "OG_PCAR1", "OG_HGE44", "OG_COAL"})
            wxCopyFile(RealPath(wxString(name) + ".dat"), objData + "/" + name + ".dat");
        GetObjectPictureCache().Clear();  // another test's pictures, when tests share a process
        StartWith(ReadCatalogueOf(m_game.Path()));
    }

    const ObjDataFile& Entry(const wxString& name) const
    {
        const ObjDataFile* entry = Catalogue().FindObject(name);
        EXPECT_NE(entry, nullptr) << name;
        return *entry;
    }

    // The saved game carries the tram, the broken vehicle, one the game
    // directory lacks and the carriage, in this order.
    void Open(const wxRect& place)
    {
        // A window opened under the pointer describes the item there at once,
        // so where the last test left the pointer would decide what is drawn.
        ASSERT_NO_FATAL_FAILURE(PointerAway());
        const wxString save = SaveBuilder()
                                  .Slot(FirstVehicle + 0, HeaderOf(Entry("OG_TRAM2")))
                                  .Slot(FirstVehicle + 1, HeaderOf(Entry("BROKEN")))
                                  .Slot(FirstVehicle + 2, ObjectBuilder(VehicleClass, "GHOST").Header())
                                  .Slot(FirstVehicle + 3, HeaderOf(Entry("OG_PCAR1")))
                                  .Write(Work(), "GAME.SV5");
        ASSERT_NO_FATAL_FAILURE(OpenSave(save, place));
    }

    // The "ObjData" page showing class c, ready for the pointer.
    void ShowClass(int objectClass)
    {
        auto* page = ShowPage<ObjDataPage>("ObjData");
        ASSERT_NE(page, nullptr);
        classPage = page->GetClassPage();
        ChooseListLine(page->GetClassList(), objectClass);
        window->Raise();
        WaitLaidOut(classPage->GetObjectList(), classPage);
    }
    // The "Companies" page with its "Vehicles" page, ready for the pointer.
    // Opens the saved game and shows the first company's four vehicles.
    void ShowVehicles()
    {
        ASSERT_NO_FATAL_FAILURE(Open(wxRect(40, 150, 900, 700)));
        ASSERT_NE(ShowPage<wxWindow>("Companies"), nullptr);
        vehiclePage = window->GetCompanyPage()->GetCompanyPage()->GetVehiclePage();
        window->GetCompanyPage()->GetCompanyPage()->GetNotebook()->SetSelection(1);
        window->Raise();
        WaitLaidOut(vehiclePage->GetVehicleList(), vehiclePage);
        ASSERT_EQ(vehiclePage->GetVehicleList()->GetCount(), 4);
    }
    void WaitLaidOut(LocoCheckListBox* list, wxWindow* page)
    {
        ASSERT_TRUE(WaitFor([&] {
            return list->IsShownOnScreen()
                   && AllocatedAsSized(window) && AllocatedAsSized(page) && AllocatedAsSized(list);
        }));
        wxYield();
    }

    static int ItemOf(LocoCheckListBox* list, const ObjDataFile& entry)
    {
        for (int i = 0; i < list->GetCount(); ++i)
            if (list->GetClientData(i) == &entry)
                return i;
        return -1;
    }
    // The pointer in the screen's corner, off every window, once the display
    // has put it there.
    void PointerAway()
    {
        const wxPoint away(1270, 1010);
        sim.MouseMove(away);
        ASSERT_TRUE(WaitFor([&] { return wxGetMousePosition() == away; }));
    }
    // The pointer off the window, then onto item index; waits until the list
    // has reported it.
    void Hover(LocoCheckListBox* list, int index)
    {
        ASSERT_GE(index, 0);
        list->EnsureVisible(index);
        const int before = enters.count;
        const wxRect row = list->GetItemRect(index);
        sim.MouseMove(1270, 1010);
        sim.MouseMove(list->ClientToScreen(wxPoint(row.x + 8, row.y + row.height / 2)));
        ASSERT_TRUE(WaitFor([&] { return enters.count > before; })) << "no enter for item " << index;
    }
    void HoverObject(const ObjDataFile& entry)
    {
        LocoCheckListBox* list = classPage->GetObjectList();
        Hover(list, ItemOf(list, entry));
        EXPECT_EQ(classPage->GetCaption()->GetText(), entry.GetDescription());
        EXPECT_EQ(classPage->GetYearsText()->GetText(), VehicleYearsText(entry));
    }

    // The view shows entry's picture: in the bitmap it draws and on the screen.
    void ExpectShows(ObjectPictureView* view, const ObjDataFile& entry)
    {
        const ObjectPicture picture = DrawObjectPicture(entry);
        ASSERT_TRUE(picture.IsOk()) << picture.problem;
        ASSERT_GT(OpaqueCount(picture.image), 100u) << entry.GetName();
        const int scale = view->GetScale();
        ASSERT_TRUE(view->GetBitmap().IsOk()) << entry.GetName();
        EXPECT_EQ(view->GetBitmap().GetWidth(), int(ObjectPictureSize) * scale);
        EXPECT_EQ(view->GetBitmap().GetHeight(), int(ObjectPictureSize) * scale);
        EXPECT_EQ(Mismatches(view->GetBitmap().ConvertToImage(), picture.image, scale), 0) << entry.GetName();
        const wxRect rect = view->GetScreenRect();
        EXPECT_EQ(rect.GetSize(), wxSize(int(ObjectPictureSize) * scale, int(ObjectPictureSize) * scale));
        int onScreen = -1;
        EXPECT_TRUE(WaitFor([&] { return (onScreen = Mismatches(GrabScreen(rect), picture.image, scale)) == 0; }))
            << entry.GetName() << ": " << onScreen << " pixels differ on the screen";
    }
    void ExpectEmpty(ObjectPictureView* view, const wxString& what)
    {
        EXPECT_FALSE(view->GetBitmap().IsOk()) << what;
        EXPECT_TRUE(WaitFor([&] { return IsPlain(GrabScreen(view->GetScreenRect())); })) << what << " shows something";
    }
    static size_t CountContaining(const std::vector<wxString>& lines, const wxString& part)
    {
        size_t count = 0;
        for (const wxString& line : lines)
            count += Contains(line, part);
        return count;
    }

    TempDir m_game;
    ObjDataClassPage* classPage = nullptr;
    CompanyVehiclePage* vehiclePage = nullptr;
    EnterCount enters;
    wxUIActionSimulator sim;
};

TEST_F(ObjectPicturePagesTest, TheObjectUnderThePointerShowsItsPictureTwiceItsSizeWhenThereIsRoom)
{
    ASSERT_NO_FATAL_FAILURE(Open(wxRect(0, 40, 1270, 960)));
    ASSERT_NO_FATAL_FAILURE(ShowClass(VehicleClass));
    ObjectPictureView* view = classPage->GetPicture();
    EXPECT_EQ(view->GetScale(), 2);
    for (const char* name : {"OG_HGE44", "OG_TRAM2", "OG_PCAR1"}) {
        HoverObject(Entry(name));
        ExpectShows(view, Entry(name));
    }

    // A window of its default size leaves the picture its own size, beside the caption.
    window->SetSize(0, 40, 960, 720);
    ASSERT_TRUE(WaitFor([&] { return view->GetScale() == 1 && AllocatedAsSized(view); }));
    HoverObject(Entry("OG_TRAM2"));
    ExpectShows(view, Entry("OG_TRAM2"));
    const wxRect caption = classPage->GetCaption()->GetScreenRect();
    EXPECT_GE(caption.GetLeft(), view->GetScreenRect().GetRight());
}

// Objects without a picture, each met twice with others between: the area is
// empty each time, and each reason is logged once, at info level.
TEST_F(ObjectPicturePagesTest, AnObjectWithoutPictureLeavesTheAreaEmptyAndSaysWhyOnce)
{
    struct Case {
        int objectClass;
        const char* name;
        const char* file;
        const char* reason;
    };
    const Case cases[] = {
        {VehicleClass, "BROKEN", "No picture of BROKEN.DAT:", "image table"},
        {C::Cargo, "OG_COAL", "No picture of OG_COAL.dat:", "has no picture"},
    };
    ASSERT_NO_FATAL_FAILURE(Open(wxRect(0, 40, 1000, 960)));
    LogCapture log;
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases) {
            ASSERT_NO_FATAL_FAILURE(ShowClass(c.objectClass));
            ObjectPictureView* view = classPage->GetPicture();
            if (c.objectClass == VehicleClass) {  // from a picture to none: the old one goes
                HoverObject(Entry("OG_TRAM2"));
                ExpectShows(view, Entry("OG_TRAM2"));
            }
            HoverObject(Entry(c.name));
            ExpectEmpty(view, c.name);
        }
    for (const Case& c : cases) {
        EXPECT_EQ(CountContaining(log.Infos(), c.file), 1u) << c.name;
        EXPECT_EQ(CountContaining(log.Infos(), c.reason), 1u) << c.name;
    }
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_TRUE(log.Warnings().empty());
}

TEST_F(ObjectPicturePagesTest, PicturesAreDrawnWhenMetAndTheCacheStaysBounded)
{
    ASSERT_NO_FATAL_FAILURE(Open(wxRect(0, 40, 1000, 960)));
    ASSERT_NO_FATAL_FAILURE(ShowClass(C::Interface));  // the window is open, on a class without objects
    EXPECT_EQ(GetObjectPictureCache().GetCount(), 0u);
    ASSERT_NO_FATAL_FAILURE(ShowClass(VehicleClass));  // its first object is described
    EXPECT_EQ(GetObjectPictureCache().GetCount(), 1u);

    classPage->GetFilter()->SetValue("Generated");
    LocoCheckListBox* list = classPage->GetObjectList();
    ASSERT_EQ(list->GetCount(), int(GeneratedCount));
    WaitLaidOut(list, classPage);
    size_t most = 0;
    for (size_t i = 0; i < GeneratedCount; ++i) {
        HoverObject(Entry(GeneratedName(i)));
        most = std::max(most, GetObjectPictureCache().GetCount());
    }
    EXPECT_EQ(most, ObjectPictureCache::Capacity);
    ExpectShows(classPage->GetPicture(), Entry(GeneratedName(GeneratedCount - 1)));
    // The first ones have made room for the last; met again, they are drawn again.
    HoverObject(Entry(GeneratedName(0)));
    EXPECT_EQ(GetObjectPictureCache().GetCount(), ObjectPictureCache::Capacity);
    ExpectShows(classPage->GetPicture(), Entry(GeneratedName(0)));
}

TEST_F(ObjectPicturePagesTest, TheVehicleUnderThePointerShowsItsPictureBesideTheCompanysList)
{
    ASSERT_NO_FATAL_FAILURE(ShowVehicles());
    LocoCheckListBox* list = vehiclePage->GetVehicleList();
    ObjectPictureView* view = vehiclePage->GetPicture();
    EXPECT_EQ(view->GetScale(), 2);
    EXPECT_FALSE(view->GetBitmap().IsOk());  // nothing under the pointer yet
    EXPECT_GE(view->GetScreenRect().GetLeft(), list->GetScreenRect().GetRight());

    LogCapture log;
    Hover(list, 0);
    ExpectShows(view, Entry("OG_TRAM2"));
    Hover(list, 1);
    ExpectEmpty(view, "the broken vehicle");
    Hover(list, 2);
    ExpectShows(view, Entry("OG_PCAR1"));
    Hover(list, 3);  // listed last
    ExpectEmpty(view, "a vehicle the game directory lacks");
    Hover(list, 1);
    EXPECT_EQ(CountContaining(log.Infos(), "No picture of BROKEN.DAT:"), 1u);
    EXPECT_EQ(log.Infos().size(), 1u);  // the missing vehicle has no file to say anything about
}

TEST_F(ObjectPicturePagesTest, TheKeyboardCursorShowsTheVehiclesPictureAsThePointerDoes)
{
    ASSERT_NO_FATAL_FAILURE(ShowVehicles());
    LocoCheckListBox* list = vehiclePage->GetVehicleList();
    ObjectPictureView* view = vehiclePage->GetPicture();
    list->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == list && list->GetCurrentItem() == 0; }));

    const struct { int key; int item; const char* shows;
    } steps[] = {
        {WXK_DOWN, 1, nullptr},  // the broken vehicle: no picture
        {WXK_UP, 0, "OG_TRAM2"},
        {WXK_END, 3, nullptr},  // the vehicle the game directory lacks
        {WXK_UP, 2, "OG_PCAR1"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.item);
        sim.Char(step.key);
        ASSERT_TRUE(WaitFor([&] { return list->GetHighlightedItem() == step.item; }));
        if (step.shows)
            ExpectShows(view, Entry(step.shows));
        else
            ExpectEmpty(view, "a vehicle without a picture");
    }
}

}  // namespace
