/*
 * Keeps the pictures asked for last in a list ordered by use, and draws one from its object only
 * when its key is not there. RGBA pixels become a wxImage on the way in.
 */
#include "pages/ObjectPictureCache.h"

#include <cstring>
#include <cstdlib>

#include <wx/filename.h>
#include <wx/log.h>

#include "objects/ObjectPicture.h"

const wxImage& ObjectPictureCache::Get(const ObjDataFile& entry)
{
    const wxString key = Key(entry);
    for (auto it = m_pictures.begin(); it != m_pictures.end(); ++it)
        if (it->key == key) {
            // Relinks the node at the front without copying the image, so the back stays the one
            // unused longest.
            m_pictures.splice(m_pictures.begin(), m_pictures, it);
            return m_pictures.front().image;
        }

    const ObjectPicture picture = DrawObjectPicture(entry);
    // insert runs only after a failed drawing, and its second is true only the first time for a
    // key.
    if (!picture.IsOk() && m_logged.insert(key).second) {
        const wxString file = entry.GetPath().empty() ? entry.GetName() : wxFileName(entry.GetPath()).GetFullName();
        // Info level, shown only in verbose mode (--verbose): a message box
        // for every object of a directory without pictures would be a flood.
        wxLogVerbose("No picture of %s: %s.", file, picture.problem);
    }
    if (m_pictures.size() >= Capacity)
        m_pictures.pop_back();
    // A failure is kept too, as an image that is not OK, so asking again does not draw again while
    // it stays listed. The returned reference lasts until its entry is dropped or Clear is called.
    m_pictures.push_front(Picture{key, picture.IsOk() ? ToImage(picture.image) : wxImage()});
    return m_pictures.front().image;
}

wxString ObjectPictureCache::Key(const ObjDataFile& entry)
{
    wxString key = entry.IsPacked() ? wxString("(in the saved game)") : entry.GetPath();
    key += '\n';
    for (uint8_t byte : entry.GetHeader())
        key += wxString::Format("%02X", byte);
    return key;
}

ObjectPictureCache& GetObjectPictureCache()
{
    static ObjectPictureCache cache;
    return cache;
}

wxImage ToImage(const RgbaImage& picture)
{
    // Widened before multiplying; 112 x 112 gives 12544 pixels, so rgba must hold 50176 bytes.
    const size_t pixels = size_t(picture.width) * picture.height;
    if (pixels == 0 || picture.rgba.size() != 4 * pixels)
        return wxImage();
    // wxImage frees what it is given with free().
    auto* rgb = static_cast<unsigned char*>(std::malloc(3 * pixels));
    auto* alpha = static_cast<unsigned char*>(std::malloc(pixels));
    if (!rgb || !alpha) {
        std::free(rgb);
        std::free(alpha);
        return wxImage();
    }
    const uint8_t* in = picture.rgba.data();
    for (size_t i = 0; i < pixels; ++i, in += 4) {
        rgb[3 * i] = in[0];
        rgb[3 * i + 1] = in[1];
        rgb[3 * i + 2] = in[2];
        alpha[i] = in[3];
    }
    // With false for static_data the image owns both buffers, so they are not freed here.
    wxImage image(int(picture.width), int(picture.height), rgb, alpha, false);
    return image;
}
