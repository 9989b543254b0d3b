#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/object.h>
#include <wx/string.h>

#include "format/ChunkCodec.h"

class wxInputStream;
class wxOutputStream;
class LocoFile;

// One chunk of a game file, held decoded. Subclasses parse and edit m_data in
// place; its length never changes after construction. A chunk that could not
// be read or decoded is invalid: its data is empty and GetProblem() says why.
class Block : public wxObject {
public:
    // Reads one chunk from the stream's position and decodes it.
    explicit Block(wxInputStream& in);
    // Whether a chunk is written back as it was read, encoding and all,
    // rather than uncompressed.
    enum class Encoding { Uncompressed, AsRead };
    Block(wxInputStream& in, Encoding written);
    // A chunk made in memory, written back like any other.
    Block(CompressionType type, std::vector<uint8_t> data);
    ~Block() override = default;

    // Stores a subclass's edits into m_data; called by Write only.
    virtual void UpdateData() {}

    // Writes the chunk uncompressed (or as read, see Encoding), passing every
    // byte to the owner's checksum.
    // False when the stream refused a byte.
    bool Write(wxOutputStream& out, LocoFile& owner);

    // A fixed-width text field: empty when it starts with 0xFF, otherwise up to
    // width bytes, stopping before a zero byte, trailing white space removed.
    // Reads nothing past the end of the data.
    wxString ReadString(size_t offset, size_t width) const;

    bool IsOk() const { return m_problem.empty(); }
    const wxString& GetProblem() const { return m_problem; }

    uint8_t GetCompression() const { return m_compression; }
    uint32_t GetStoredLength() const { return m_length; }
    // The byte sum of the chunk as it was read (header and payload), so a
    // file can check its stored checksum.
    uint32_t GetReadSum() const { return m_readSum; }

    size_t GetSize() const { return m_data.size(); }
    const std::vector<uint8_t>& GetData() const { return m_data; }
    uint8_t operator[](size_t i) const { return m_data[i]; }
    uint8_t& operator[](size_t i) { return m_data[i]; }

protected:
    uint8_t m_compression = 0;
    uint32_t m_length = 0;
    // The payload as read, kept only for a chunk written as read and encoded.
    std::vector<uint8_t> m_encoded;
    bool m_writeAsRead = false;
    std::vector<uint8_t> m_data;
    wxString m_problem;
    uint32_t m_readSum = 0;
};

// Each byte becomes the character of the same code (8-bit text, no code page).
wxString BytesToString(const uint8_t* data, size_t size);
