#include "app/MessageLog.h"

#include <wx/msgdlg.h>

void MessageLog::DoShowSingleLogMessage(const wxString& message, const wxString&, int style)
{
    wxMessageBox(message, "Kestrin", wxOK | style);
}

// A click at the cap is refused for its press and for its release: one
// message, not two.
void MessageLog::DoShowMultipleLogMessages(const wxArrayString& messages, const wxArrayInt&, const wxArrayLong&,
                                           const wxString& title, int style)
{
    wxString text;
    wxString last;
    for (const wxString& message : messages) {
        if (message == last)
            continue;
        text << (text.empty() ? "" : "\n") << message;
        last = message;
    }
    DoShowSingleLogMessage(text, title, style);
}
