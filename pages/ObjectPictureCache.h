#pragma once

#include <cstddef>
#include <list>
#include <unordered_set>

#include <wx/image.h>
#include <wx/string.h>

#include "objects/ObjectCatalogue.h"

// The pictures of the catalogue objects the pointer met last, as the pages
// show them. A picture is drawn from the object's file the first time it is
// asked for; the catalogue keeps no pictures, so start-up costs nothing and
// the memory is that of the last few objects (50 KB each).
class ObjectPictureCache {
public:
    // Enough for a pointer that goes down a list and comes back a little.
    static constexpr size_t Capacity = 24;

    // The object's 112 x 112 picture with alpha; an image that is not OK when
    // the object has none. The reason for that goes to the log at info level,
    // once for each object in the run, however often it is asked again.
    const wxImage& Get(const ObjDataFile& entry);

    size_t GetCount() const { return m_pictures.size(); }
    // Forgets the pictures (not which objects were logged).
    void Clear() { m_pictures.clear(); }

private:
    struct Picture {
        wxString key;
        wxImage image;
    };
    // The object's identity, its file and header: the catalogue can be read
    // again while the program runs, so entries are not known by address.
    static wxString Key(const ObjDataFile& entry);

    std::list<Picture> m_pictures;  // most recently asked first
    std::unordered_set<wxString, NameHash> m_logged;
};

struct RgbaImage;

// The one cache the pages share.
ObjectPictureCache& GetObjectPictureCache();

// The core's RGBA picture as a wxImage with alpha; not OK when it is empty.
wxImage ToImage(const RgbaImage& picture);
