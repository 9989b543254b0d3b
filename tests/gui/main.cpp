#include <cstdio>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/config.h>
#include <wx/dialog.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/utils.h>

#include "support/TestFiles.h"

namespace {

class GuiTestApp : public wxApp {
public:
    // The command line belongs to GoogleTest, so wxApp::OnInit's parser stays out.
    bool OnInit() override { return true; }

    // An assertion inside wx is a failed test here, not a dialog nobody answers.
    void OnAssertFailure(const wxChar* file, int line, const wxChar* func, const wxChar* cond,
                         const wxChar* msg) override
    {
        ADD_FAILURE_AT(wxString(file).utf8_str(), line)
            << "wx assertion in " << wxString(func) << ": " << wxString(cond) << " " << wxString(msg);
    }
};

// A modal dialog that no wxTEST_DIALOG expected fails the test and is
// dismissed, instead of waiting for a user who is not there. Hooks registered
// later (wxTEST_DIALOG's) are asked first.
class UnexpectedDialogs : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override
    {
        ADD_FAILURE() << "unexpected modal dialog \"" << dialog->GetTitle() << "\"";
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(GuiTestApp);

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (ctest does it while discovering them) needs no display.
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "gui_tests: cannot start wxWidgets without a display; ctest gives each GUI test "
                             "one of its own (tests/OnOwnDisplay.sh)\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    // Messages go to stderr unless a test captures them; never into message boxes.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxLog::SetLogLevel(wxLOG_Info);  // wx's own debug chatter stays out of the output
    // Only the program's own start-up creates the configuration store.
    wxConfigBase::DontCreateOnDemand();

    // Never the user's cache folder, even for a test that sets no HOME of its own.
    const TempDir cacheHome;
    wxSetEnv("XDG_CACHE_HOME", cacheHome.Path());

    UnexpectedDialogs unexpected;
    unexpected.Register();
    const int result = RUN_ALL_TESTS();
    unexpected.Unregister();

    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
