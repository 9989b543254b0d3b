#include <gtest/gtest.h>
#include <wx/init.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    wxInitializer wx;  // logging and streams behave as they do in the programs
    if (!wx.IsOk())
        return 1;
    return RUN_ALL_TESTS();
}
