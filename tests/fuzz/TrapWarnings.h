#pragma once

#include <wx/init.h>
#include <wx/log.h>

// Reading a file never talks to the user by itself: whoever reads it says
// what went wrong, once. So a warning from a reader is a finding.
class TrapWarnings : public wxLog {
protected:
    void DoLogRecord(wxLogLevel level, const wxString&, const wxLogRecordInfo&) override
    {
        if (level <= wxLOG_Warning)
            __builtin_trap();
    }
};

// Starts wxWidgets with every warning trapped.
inline void InitializeTrappingWarnings()
{
    wxInitialize();
    delete wxLog::SetActiveTarget(new TrapWarnings);
}
