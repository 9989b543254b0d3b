#pragma once

#include <array>
#include <cstdint>

#include <wx/string.h>

#include "objects/ObjectClass.h"

// A reference from one object's data to another: 16 bytes in header form. The
// game finds the object by the class and the 8 name bytes; the name as read
// for display is what objcache.xml and "Uses" show when nothing is found.
struct ObjectReference {
    using NameBytes = std::array<uint8_t, HeaderNameSize>;

    wxString name;               // as stored, not upper-cased, trailing blanks gone
    int objectClass = -1;        // byte 0 AND 0x3F; -1 when not known
    NameBytes nameBytes{};       // the 8 name bytes exactly as stored
    // The game loads the referenced object whenever it loads this one, and
    // selecting this object in the game selects that one first.
    bool required = false;
};
