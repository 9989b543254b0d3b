#pragma once

#include <cstdint>

#include <wx/string.h>

// A day of the game's calendar. Saves count days from 1 January 1800, and
// the game gives every fourth year a leap day, 1800 and 1900 included.
struct GameDate {
    uint32_t year = 1800;
    unsigned month = 1;  // 1 to 12
    unsigned day = 1;    // 1 to 31

    // The day that lies days after 1 January 1800.
    static GameDate FromDays(uint32_t days);

    // "14 March 1932", as the game writes a date.
    wxString Text() const;
    // "1932-03-14".
    wxString Iso() const;
};
