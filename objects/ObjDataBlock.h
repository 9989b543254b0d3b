#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/arrstr.h>

#include "format/Block.h"
#include "objects/ObjectReference.h"

// The chunk of an object data file: the fixed part, the string tables and the
// class's variable part, in which the references to other objects stand. The
// walk never reads past the decoded data; where the data ends early it keeps
// the strings and references read so far.
class ObjDataBlock : public Block {
public:
    ObjDataBlock(wxInputStream& in, int objectClass, int fixedSize, int stringTables);
    // The same, written back as read when written (an object packed in a saved game).
    ObjDataBlock(wxInputStream& in, Encoding written, int objectClass, int fixedSize, int stringTables);
    // Walks data that is already decoded.
    ObjDataBlock(std::vector<uint8_t> data, int objectClass, int fixedSize, int stringTables);

    // One array per string table, in file order.
    const std::vector<wxArrayString>& GetStrings() const { return m_strings; }
    // The referenced objects' names as stored (not upper-cased), in file order.
    const wxArrayString& GetDepends() const { return m_depends; }
    // The same references with their class and name bytes, parallel to GetDepends.
    const std::vector<ObjectReference>& GetReferences() const { return m_references; }
    // False when the data ended before the walk was through the references.
    bool IsComplete() const { return m_complete; }
    // Where the walk stopped: right after the last reference it read.
    size_t GetWalkEnd() const { return m_walkEnd; }

    // The characters from offset up to the first zero byte or the end.
    wxString ReadCString(size_t offset) const;
    // width (1 to 4) bytes, little-endian; a field that runs past the end
    // reads as 0, as ByteReader reads it.
    uint32_t ReadUnsigned(size_t offset, int width) const;
    int32_t ReadSigned(size_t offset, int width) const;
    // The size of a table of entrySize-byte entries at offset: count entries,
    // or for a negative count, entries up to a terminator -count bytes wide
    // that reads as -1. A terminated table that runs off the end gives a size
    // that reaches past the end.
    size_t SkipTable(size_t offset, size_t entrySize, int count) const;

private:
    void Walk(int objectClass, int fixedSize, int stringTables);

    std::vector<wxArrayString> m_strings;
    wxArrayString m_depends;
    std::vector<ObjectReference> m_references;
    bool m_complete = false;
    size_t m_walkEnd = 0;
};
