#include "pages/WrappingText.h"

WrappingText::WrappingText(wxWindow* parent, const wxString& text)
    : wxStaticText(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE)
{
    Bind(wxEVT_SIZE, &WrappingText::OnSize, this);
    SetText(text);
}

// An empty text takes no room in its sizer.
void WrappingText::SetText(const wxString& text)
{
    if (text == m_text && m_wrappedAt == GetClientSize().GetWidth())
        return;
    m_text = text;
    const bool shownBefore = IsShown();
    Show(!text.empty());
    if (Rewrap() || IsShown() != shownBefore)
        LayOutParent();
}

// The words as they stand at the width the text has now; true when the
// number of lines changed, and with it the height asked for.
bool WrappingText::Rewrap()
{
    const int width = GetClientSize().GetWidth();
    const int breaksBefore = GetLabel().Freq('\n');
    SetLabelText(m_text);
    if (width > 0)
        Wrap(width);
    m_wrappedAt = width;
    if (GetLabel().Freq('\n') == breaksBefore)
        return false;
    InvalidateBestSize();
    return true;
}

// Not from within the layout that sized the text: once it is over.
void WrappingText::LayOutParent()
{
    CallAfter([this] {
        if (wxWindow* parent = GetParent())
            parent->Layout();
    });
}

void WrappingText::OnSize(wxSizeEvent& event)
{
    event.Skip();
    if (GetClientSize().GetWidth() != m_wrappedAt && Rewrap())
        LayOutParent();
}

// No width: the sizer gives it the column's. As high as its lines.
wxSize WrappingText::DoGetBestSize() const
{
    return wxSize(1, wxStaticText::DoGetBestSize().GetHeight());
}
