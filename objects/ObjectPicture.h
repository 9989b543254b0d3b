#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "objects/ImageTable.h"

class ObjDataBlock;
class ObjDataFile;

// A picture in RGBA, four bytes a pixel, row by row from the top; alpha 0
// where nothing is drawn. The core has no wxImage; the editor and the tool
// turn this into their own forms.
struct RgbaImage {
    unsigned width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// An object's decoded data and its image table, read from its file when
// needed: the catalogue keeps no object data, so a picture costs one read.
class ObjectImages {
public:
    // Reads the object file at path; refused as the catalogue refuses it.
    explicit ObjectImages(const wxString& path);
    // Decoded object data of the class, as from a file's chunk.
    ObjectImages(int objectClass, std::vector<uint8_t> data);
    ~ObjectImages();
    ObjectImages(ObjectImages&&) noexcept;
    ObjectImages& operator=(ObjectImages&&) noexcept;

    // False when the file was refused (as the catalogue refuses it).
    bool IsRead() const { return m_read; }
    // False when the file was refused, the class keeps no images or the
    // image table is damaged.
    bool IsOk() const { return m_problem.empty(); }
    const wxString& GetProblem() const { return m_problem; }

    int GetObjectClass() const { return m_class; }
    const ImageTable& GetTable() const { return m_table; }
    const std::vector<uint8_t>& GetData() const;

private:
    void FindTable();

    int m_class = -1;
    bool m_read = false;
    std::unique_ptr<ObjDataBlock> m_block;  // the table points into its data
    ImageTable m_table;
    wxString m_problem;
};

// A picture, or why there is none.
struct ObjectPicture {
    RgbaImage image;
    wxString problem;
    bool IsOk() const { return problem.empty(); }
};

// The game's object selection window shows a 112 x 112 picture.
constexpr unsigned ObjectPictureSize = 112;

// Whether the game draws anything for objects of the class.
bool ClassHasPicture(int objectClass);

// The object's picture as the game's selection window composes it, on a
// transparent 112 x 112 canvas, with stand-in ramps for company colours.
ObjectPicture DrawObjectPicture(const ObjectImages& object);
// The same for a catalogue entry: reads its file, unless its class has no
// picture. About a millisecond for the largest real objects; callers that
// show pictures as the pointer moves keep a few recent ones.
ObjectPicture DrawObjectPicture(const ObjDataFile& file);

// Entry k of the object's image table alone, at its own size, as the game
// draws it without a colour remap (see ImageTable::Decode).
ObjectPicture DrawTableImage(const ObjectImages& object, size_t k);
