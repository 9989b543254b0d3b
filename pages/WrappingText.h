#pragma once

#include <wx/stattext.h>

class wxSizeEvent;

// A text that breaks its lines at the width its sizer gives it, so that a
// long one (a lock's full reason) is read whole in a narrow column instead
// of being cut off. It asks for no width of its own, only for the height of
// its lines at the width it has.
class WrappingText : public wxStaticText {
public:
    explicit WrappingText(wxWindow* parent, const wxString& text = wxString());

    // The text as given, without the breaks the width puts in.
    const wxString& GetText() const { return m_text; }
    // Shows text, shown as it is ("&" is no mnemonic), broken at the width;
    // an empty text hides the control.
    void SetText(const wxString& text);

protected:
    wxSize DoGetBestSize() const override;

private:
    void OnSize(wxSizeEvent& event);
    bool Rewrap();
    void LayOutParent();

    wxString m_text;
    int m_wrappedAt = -1;  // the width the lines were last broken for
};
