#pragma once

#include <wx/arrstr.h>

#include "format/ObjDataListBlock.h"

// A class's selection list as it is, for tests that try saving against lists
// the editing operations never make: a name listed twice, a name without an
// object, more names than the class has slots. What follows from the lists
// is worked out again after each change.
struct SelectionTestAccess {
    class List {
    public:
        List(ObjDataListBlock& table, int objectClass) : m_table(table), m_class(objectClass) {}
        void Add(const wxString& name)
        {
            m_table.m_selected[size_t(m_class)].Add(name);
            m_table.Recount();
        }
        void Clear()
        {
            m_table.m_selected[size_t(m_class)].Clear();
            m_table.Recount();
        }

    private:
        ObjDataListBlock& m_table;
        int m_class;
    };
    static List Selected(ObjDataListBlock& table, int objectClass) { return List(table, objectClass); }
};
