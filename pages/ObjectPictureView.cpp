#include "pages/ObjectPictureView.h"

#include <wx/dcclient.h>

wxBEGIN_EVENT_TABLE(ObjectPictureView, wxWindow)
    EVT_PAINT(ObjectPictureView::OnPaint)
wxEND_EVENT_TABLE()

ObjectPictureView::ObjectPictureView(wxWindow* parent, int side, int scale)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(side * scale, side * scale)), m_side(side), m_scale(scale)
{
    SetMinSize(wxSize(side * scale, side * scale));
}

void ObjectPictureView::SetPicture(const wxImage& picture)
{
    if (!picture.IsOk() && !m_picture.IsOk())
        return;  // empty stays empty: nothing to paint
    m_picture = picture;  // shares the cache's data, copies nothing
    MakeBitmap();
    Refresh(false);
}

void ObjectPictureView::SetScale(int scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    SetMinSize(wxSize(m_side * scale, m_side * scale));
    MakeBitmap();
    Refresh(false);
}

void ObjectPictureView::MakeBitmap()
{
    if (!m_picture.IsOk()) {
        m_bitmap = wxBitmap();
        return;
    }
    // Pixel art: each pixel becomes a square, never a blur.
    m_bitmap = m_scale == 1 ? wxBitmap(m_picture)
                            : wxBitmap(m_picture.Scale(m_picture.GetWidth() * m_scale,
                                                       m_picture.GetHeight() * m_scale, wxIMAGE_QUALITY_NEAREST));
}

void ObjectPictureView::OnPaint(wxPaintEvent&)
{
    // No background of its own: the page shows through where the picture
    // is transparent, and everywhere while the area is empty.
    wxPaintDC dc(this);
    if (!m_bitmap.IsOk())
        return;
    const wxSize size = GetClientSize();
    dc.DrawBitmap(m_bitmap, (size.x - m_bitmap.GetWidth()) / 2, (size.y - m_bitmap.GetHeight()) / 2, true);
}
