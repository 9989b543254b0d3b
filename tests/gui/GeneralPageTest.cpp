#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "GuiTestSupport.h"
#include "app/FileType.h"
#include "app/MainFrame.h"
#include "app/SaveGameWindow.h"
#include "format/Header2Block.h"
#include "pages/GeneralPage.h"
#include "support/SaveBuilder.h"

namespace {

class GeneralPageTest : public AppTest {
protected:
    GeneralPageTest() : frame(new MainFrame) { frame->Show(); }

    GeneralPage* Open(const SaveBuilder& save)
    {
        auto* window = dynamic_cast<SaveGameWindow*>(frame->OpenFile(save.Write(Work(), "GAME.SV5"), SaveGamesFilter));
        if (!window)
            return nullptr;
        Activate(window);
        return dynamic_cast<GeneralPage*>(window->GetNotebook()->GetPage(0));
    }
    static wxStaticBitmap* Preview(GeneralPage* page)
    {
        for (wxWindow* child : page->GetChildren())
            if (auto* picture = dynamic_cast<wxStaticBitmap*>(child))
                return picture;
        return nullptr;
    }
    static std::vector<wxStaticText*> Lines(GeneralPage* page)
    {
        return {page->GetCompanyText(), page->GetOwnerText(), page->GetDateText(), page->GetScenarioText(),
                page->GetChallengeText()};
    }
    // Once GTK has laid the page out as wx asked.
    static bool LaidOut(GeneralPage* page)
    {
        for (wxStaticText* line : Lines(page))
            if (!AllocatedAsSized(line))
                return false;
        return true;
    }

    MainFrame* frame;
};

}  // namespace

TEST_F(GeneralPageTest, ShowsWhoPlayedTheSaveAndWhenBesideThePreview)
{
    GeneralPage* page = Open(SaveBuilder()
                                 .DetailsText(Header2Block::CompanyOffset, "Smith & Sons")
                                 .DetailsText(Header2Block::OwnerOffset, "Zo\xEB\x01 Br\xE4ndli")
                                 .DetailsDate(48286)
                                 .DetailsText(Header2Block::ScenarioOffset, "Great Britain")
                                 .Challenge(42));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(WaitFor([&] { return LaidOut(page); }));

    EXPECT_EQ(page->GetCompanyText()->GetLabelText(), "Company: Smith & Sons");
    EXPECT_EQ(page->GetOwnerText()->GetLabelText(), L"Owner: Zo\u00EB Br\u00E4ndli");
    EXPECT_EQ(page->GetDateText()->GetLabelText(), "Date: 14 March 1932");
    EXPECT_EQ(page->GetScenarioText()->GetLabelText(), "Scenario: Great Britain");
    EXPECT_EQ(page->GetChallengeText()->GetLabelText(), "Challenge progress: 42%");

    // The preview stays in the top left corner; the lines stand one below
    // the other to its right; the place for the health lies below both.
    wxStaticBitmap* preview = Preview(page);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetBitmap().GetSize(), wxSize(250, 200));
    const wxRect picture = preview->GetRect();
    int previousBottom = 0;
    for (wxStaticText* line : Lines(page)) {
        SCOPED_TRACE(line->GetLabelText());
        EXPECT_TRUE(line->IsShownOnScreen());
        const wxRect place = line->GetRect();
        EXPECT_GT(place.GetLeft(), picture.GetRight());
        EXPECT_GE(place.GetTop(), previousBottom);
        EXPECT_GE(place.GetWidth(), line->GetBestSize().GetWidth());  // not cut short
        previousBottom = place.GetBottom();
    }
    // The place for the save's health starts empty; what it is given stands
    // under the preview.
    ASSERT_NE(page->GetHealthSizer(), nullptr);
    EXPECT_EQ(page->GetHealthSizer()->GetItemCount(), 0u);
    auto* health = new wxStaticText(page, wxID_ANY, "health");
    page->GetHealthSizer()->Add(health);
    page->Layout();
    EXPECT_GT(health->GetPosition().y, picture.GetBottom());
    EXPECT_EQ(health->GetPosition().x, picture.GetLeft());
}

TEST_F(GeneralPageTest, ChallengeIsWordedForEachFlag)
{
    struct Case { const char* why; uint32_t flags; const char* text; };
    const Case cases[] = {
        {"under way", 0, "Challenge progress: 7%"},
        {"completed", SaveDetails::ChallengeCompleted, "Challenge completed"},
        {"failed", SaveDetails::ChallengeFailed, "Challenge failed"},
        {"beaten by an opponent", SaveDetails::ChallengeBeatenByOpponent, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        GeneralPage* page = Open(SaveBuilder().Challenge(7, c.flags));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetChallengeText()->GetLabelText(), c.text);
        page->GetWindow()->Destroy();
    }
}

// A name fills all of its 256 bytes: the page asks for no more room than
// the window has, the line ends within it, and the whole text shows under
// the pointer.
TEST_F(GeneralPageTest, ALongNameAsksForNoMoreRoomThanTheWindowHas)
{
    const std::string full(Header2Block::NameSize, 'W');
    GeneralPage* page = Open(SaveBuilder().DetailsBytes(Header2Block::CompanyOffset, Bytes(full.begin(), full.end())));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(WaitFor([&] { return LaidOut(page); }));
    wxStaticText* company = page->GetCompanyText();
    EXPECT_EQ(company->GetLabelText(), "Company: " + full);
    EXPECT_LE(page->GetSizer()->CalcMin().GetWidth(), page->GetClientSize().GetWidth());
    EXPECT_LE(company->GetRect().GetRight(), page->GetClientSize().GetWidth());
    EXPECT_EQ(company->GetToolTipText(), "Company: " + full);
}
