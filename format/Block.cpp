/*
 * Reads one chunk from a stream, decodes it into m_data and writes it back. Construction runs in a
 * fixed order, header, payload, byte sum, decoding, and the first failure stores its reason in
 * m_problem and leaves m_data empty. Writing first lets a subclass store its edits, then passes
 * header and payload to the owner's checksum and to the stream.
 */
#include "format/Block.h"

#include <algorithm>

#include <wx/stream.h>

#include "format/ByteReader.h"
#include "format/ByteSum.h"
#include "format/LargeBuffer.h"
#include "format/LocoFile.h"
#include "format/StreamRead.h"

namespace {

// The payload is read in pieces of this size (see ReadPayload).
constexpr size_t ReadStep = size_t(256) << 10;

// Reads the payload into buffer; an empty string when it all arrived. The
// buffer grows a piece at a time, just ahead of the read that fills it, so
// a lying length field costs no more memory than the bytes that arrive and
// the zeros a vector writes into each piece are still in the cache when the
// read overwrites them.
wxString ReadPayload(wxInputStream& in, uint32_t length, std::vector<uint8_t>& buffer)
{
    // A stream that can't tell its length or position skips the check and the reserve; the loop
    // below then finds a short payload by itself.
    const wxFileOffset total = in.GetLength();
    const wxFileOffset here = in.TellI();
    buffer.clear();
    if (total != wxInvalidOffset && here != wxInvalidOffset) {
        const wxFileOffset remaining = std::max<wxFileOffset>(0, total - here);
        if (wxFileOffset(length) > remaining)
            return wxString::Format("its payload of %u bytes runs past the end of the file (%lld bytes remain)",
                                    length, static_cast<long long>(remaining));
        ReserveBuffer(buffer, length);
    }
    // A payload of 600 KiB arrives in steps of 256, 256 and 88 KiB; a length of 0 reads nothing
    // and succeeds.
    while (buffer.size() < length) {
        const size_t start = buffer.size();
        const size_t step = std::min<size_t>(ReadStep, length - start);
        ResizeBuffer(buffer, start + step);
        if (ReadUpTo(in, buffer.data() + start, step) != step) {
            buffer.clear();
            return "the file ends inside its payload";
        }
    }
    return wxString();
}

}  // namespace

Block::Block(wxInputStream& in) : Block(in, Encoding::Uncompressed) {}

Block::Block(wxInputStream& in, Encoding written)
{
    uint8_t header[ChunkHeaderSize];
    const size_t got = ReadUpTo(in, header, sizeof header);
    if (got < sizeof header) {
        m_problem = got == 0 ? "the file ends before this chunk" : "the file ends inside its chunk header";
        return;
    }
    ByteReader fields(header, sizeof header);
    m_compression = fields.U8();
    // Checked before the length is used, so an unknown type leaves the stream just behind the
    // header and m_length at 0.
    if (m_compression > MaxCompressionType) {
        m_problem = InvalidCompressionType(m_compression);
        return;
    }
    m_length = fields.U32LE();

    std::vector<uint8_t> payload;
    m_problem = ReadPayload(in, m_length, payload);
    if (!m_problem.empty())
        return;
    // Summed here because the payload may be moved away below.
    m_readSum = ByteSum(header, sizeof header) + ByteSum(payload.data(), payload.size());

    if (CompressionType(m_compression) == CompressionType::Uncompressed) {
        m_data = std::move(payload);
    } else {
        m_problem = DecodePayload(CompressionType(m_compression), payload.data(), payload.size(), m_data);
        if (written == Encoding::AsRead)
            m_encoded = std::move(payload);
    }
    // Needs a successful decode, so a chunk with a problem never counts as written as read.
    m_writeAsRead = written == Encoding::AsRead && IsOk();
}

// m_length is declared before m_data, so it takes the size before the vector is moved from.
Block::Block(CompressionType type, std::vector<uint8_t> data)
    : m_compression(uint8_t(type)), m_length(uint32_t(data.size())), m_data(std::move(data))
{
}

bool Block::Write(wxOutputStream& out, LocoFile& owner)
{
    UpdateData();
    // An encoded chunk written as read goes out from m_encoded, an uncompressed one from m_data,
    // which has no encoded copy.
    const bool asRead = m_writeAsRead && m_compression != uint8_t(CompressionType::Uncompressed);
    const std::vector<uint8_t>& payload = asRead ? m_encoded : m_data;
    uint8_t header[ChunkHeaderSize] = {asRead ? m_compression : uint8_t(CompressionType::Uncompressed)};
    PutU32LE(header + 1, uint32_t(payload.size()));
    owner.AddToChecksum(header, sizeof header);
    owner.AddToChecksum(payload.data(), payload.size());

    out.Write(header, sizeof header);
    if (out.LastWrite() != sizeof header)
        return false;
    if (!payload.empty()) {
        out.Write(payload.data(), payload.size());
        if (out.LastWrite() != payload.size())
            return false;
    }
    return true;
}

wxString Block::ReadString(size_t offset, size_t width) const
{
    if (offset >= m_data.size() || m_data[offset] == 0xFF)
        return wxString();
    // With 10 bytes of data, offset 6 and width 8, the search stops after 4 bytes.
    const size_t limit = std::min(width, m_data.size() - offset);
    const uint8_t* begin = m_data.data() + offset;
    const size_t length = size_t(std::find(begin, begin + limit, uint8_t(0)) - begin);
    return BytesToString(begin, length).Trim();
}

wxString BytesToString(const uint8_t* data, size_t size)
{
    return wxString(reinterpret_cast<const char*>(data), wxConvISO8859_1, size);
}
