// An object's image table and its picture: the first byte picks the class,
// the rest is the object's decoded data. The table is found after the walk,
// checked, and the picture composed; entries are decoded one by one.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "TrapWarnings.h"
#include "objects/ObjectClass.h"
#include "objects/ObjectPicture.h"

namespace {

// Enough entries to reach those the pictures draw (the land's lie past 100)
// without decoding thousands of entries per input.
constexpr size_t EntriesDecoded = 160;
// Decoding a checked entry of the largest size takes a while; larger ones
// are only checked.
constexpr size_t PixelsDecoded = size_t(1) << 22;

void CheckPicture(const ObjectPicture& picture, unsigned width, unsigned height)
{
    if (picture.IsOk() != picture.problem.empty())
        __builtin_trap();
    if (picture.IsOk() && (picture.image.width != width || picture.image.height != height
                           || picture.image.rgba.size() != size_t(width) * height * 4))
        __builtin_trap();
    if (!picture.IsOk() && !picture.image.rgba.empty())
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitializeTrappingWarnings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int objectClass = data[0] % ObjectClassCount;
    const ObjectImages object(objectClass, std::vector<uint8_t>(data + 1, data + size));
    CheckPicture(DrawObjectPicture(object), ObjectPictureSize, ObjectPictureSize);
    if (!object.IsOk())
        return 0;

    const ImageTable& table = object.GetTable();
    for (size_t k = 0; k < table.GetCount() && k < EntriesDecoded; ++k) {
        const wxString problem = table.CheckEntry(k);
        const ImageEntry& entry = table.GetEntry(k);
        if (problem.empty() && size_t(entry.width) * size_t(entry.height) > PixelsDecoded)
            continue;
        const ObjectPicture one = DrawTableImage(object, k);
        if (!problem.empty() && one.problem != problem)
            __builtin_trap();
        CheckPicture(one, unsigned(entry.width), unsigned(entry.height));
    }
    return 0;
}
