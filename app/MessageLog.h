#pragma once

#include <wx/log.h>

// The log as the program shows it: each message in a box captioned
// "Kestrin", as its questions are, rather than wx's "Kestrin Error". Several
// messages that come together share one box, each said once.
class MessageLog : public wxLogGui {
private:
    void DoShowSingleLogMessage(const wxString& message, const wxString& title, int style) override;
    void DoShowMultipleLogMessages(const wxArrayString& messages, const wxArrayInt& severities,
                                   const wxArrayLong& times, const wxString& title, int style) override;
};
