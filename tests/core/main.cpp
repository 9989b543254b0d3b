#include <gtest/gtest.h>
#include <wx/debug.h>
#include <wx/init.h>
#include <wx/string.h>
#include <wx/utils.h>

#include "support/TestFiles.h"

namespace {

// A wx assertion is a fault the editor would show as a dialog: a failed test here.
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str(), line) << "wx assertion in " << func << ": " << cond << " " << msg;
}

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    wxInitializer wx;  // logging and streams behave as they do in the programs
    if (!wx.IsOk())
        return 1;
    wxSetAssertHandler(FailOnAssert);
    // Whatever a test starts keeps its catalogue here, never in the user's cache folder.
    const TempDir cacheHome;
    wxSetEnv("XDG_CACHE_HOME", cacheHome.Path());
    return RUN_ALL_TESTS();
}
