#pragma once

#include <wx/arrstr.h>

#include "format/ObjDataListBlock.h"

// A class's selection list as it is, for tests that try saving against lists
// the editing operations never make: a name listed twice, a name without an
// object, more names than the class has slots.
struct SelectionTestAccess {
    static wxArrayString& Selected(ObjDataListBlock& table, int objectClass)
    {
        return table.m_selected[size_t(objectClass)];
    }
};
