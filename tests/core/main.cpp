#include <gtest/gtest.h>
#include <wx/init.h>
#include <wx/utils.h>

#include "support/TestFiles.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    wxInitializer wx;  // logging and streams behave as they do in the programs
    if (!wx.IsOk())
        return 1;
    // Whatever a test starts keeps its catalogue here, never in the user's cache folder.
    const TempDir cacheHome;
    wxSetEnv("XDG_CACHE_HOME", cacheHome.Path());
    return RUN_ALL_TESTS();
}
