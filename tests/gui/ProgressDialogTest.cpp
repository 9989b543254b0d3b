#include <wx/progdlg.h>

#include "GuiTestSupport.h"
#include "app/ProgressDialog.h"

namespace {

// The dialog keeps its style to itself; a derived class may name the getter.
struct PDStyleOf : wxGenericProgressDialog {
    static int Get(const wxGenericProgressDialog* dialog) { return (dialog->*&PDStyleOf::GetPDStyle)(); }
};

using ProgressDialogTest = AppTest;

// Updates that come faster than the eye follows are left out (each lets the
// toolkit paint), so only the last one is certain to show.
TEST_F(ProgressDialogTest, CoreProgressBecomesAKestrinProgressDialog)
{
    InstallProgressDialogs();
    const struct {
        const char* why;
        ProgressRequest request;
        int expectedStyle;
        wxString atStart, atEnd;
    } cases[] = {
        {"reading a saved game", {"Reading savegame...", 100, false}, wxPD_APP_MODAL | wxPD_AUTO_HIDE,
         "Reading savegame...", "Reading savegame..."},
        // The time left has a line of its own, empty until it can be told.
        {"building the catalogue, counting the files", {"Reading object data files...", 4150, true, "files"},
         wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME, "Reading object data files...\n0 of 4,150 files\n",
         "Reading object data files...\n4,150 of 4,150 files\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::unique_ptr<Progress> progress = StartProgress(c.request);
        const std::vector<wxProgressDialog*> dialogs = LiveWindows<wxProgressDialog>();
        ASSERT_EQ(dialogs.size(), 1u);
        wxProgressDialog* dialog = dialogs[0];
        EXPECT_EQ(dialog->GetTitle(), "Kestrin");
        EXPECT_EQ(dialog->GetMessage(), c.atStart);
        EXPECT_EQ(dialog->GetRange(), c.request.maximum);
        EXPECT_EQ(dialog->GetParent(), nullptr);
        EXPECT_TRUE(dialog->IsShown());
        EXPECT_EQ(PDStyleOf::Get(dialog) & ~wxPD_CAN_ABORT, c.expectedStyle);
        EXPECT_FALSE(PDStyleOf::Get(dialog) & wxPD_CAN_ABORT);

        for (int value = 1; value <= c.request.maximum; ++value)
            progress->Update(value);
        EXPECT_EQ(dialog->GetValue(), c.request.maximum);
        EXPECT_EQ(dialog->GetMessage(), c.atEnd);
        progress.reset();
        EXPECT_TRUE(LiveWindows<wxProgressDialog>().empty());
    }
}

TEST_F(ProgressDialogTest, AnEmptyRunStillShowsAndGoes)
{
    InstallProgressDialogs();
    std::unique_ptr<Progress> progress = StartProgress({"Reading object data files...", 0, true});
    const std::vector<wxProgressDialog*> dialogs = LiveWindows<wxProgressDialog>();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->GetRange(), 0);
    progress->Update(5);  // past the end: no assertion
    progress.reset();
    EXPECT_TRUE(LiveWindows<wxProgressDialog>().empty());
}

}  // namespace
