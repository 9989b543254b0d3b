#pragma once

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/window.h>

class wxPaintEvent;

// A square area that shows an object's picture, at its own size or twice
// it. It keeps its size whether or not there is a picture, so that moving
// from one object to the next never lays the window out again.
class ObjectPictureView : public wxWindow {
public:
    ObjectPictureView(wxWindow* parent, int side, int scale = 1);

    // Shows picture, or nothing when it is not OK.
    void SetPicture(const wxImage& picture);
    // 1 or 2; the area's size follows.
    void SetScale(int scale);

    int GetScale() const { return m_scale; }
    // What is drawn, scaled: not OK while the area is empty.
    const wxBitmap& GetBitmap() const { return m_bitmap; }

    // Nothing to type into: the keyboard passes it by.
    bool AcceptsFocus() const override { return false; }

private:
    void OnPaint(wxPaintEvent& event);
    void MakeBitmap();

    int m_side;
    int m_scale;
    wxImage m_picture;
    wxBitmap m_bitmap;

    wxDECLARE_EVENT_TABLE();
};
