/*
 * Builds object files byte by byte and the catalogues that tests look them up in. An ObjectBuilder
 * gathers the fixed part, strings, variable part and tail; Data joins them, Header adds the
 * checksum over them, and Build encodes the data behind the header. From there, WriteObjectFile
 * puts the result on disk for ReadCatalogueOf to read back, while CatalogueEntry and MakeCatalogue
 * make a catalogue in memory from the header alone. Uses replaces the variable part and sets bytes
 * of the fixed part, so it must come before Variable and before any Byte call meant to override
 * it.
 */
#include "support/ObjectBuilder.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include <wx/filename.h>
#include <wx/wxcrt.h>

#include "format/Progress.h"
#include "objects/ObjectCatalogue.h"
#include "support/TestFiles.h"

namespace {

constexpr uint32_t ChecksumSeed = 0xF369A75B;

Bytes PaddedName(const std::string& name)
{
    // Short names are filled up with spaces and longer ones cut at the field's size.
    Bytes field(HeaderNameSize, ' ');
    for (size_t i = 0; i < name.size() && i < HeaderNameSize; ++i)
        field[i] = uint8_t(name[i]);
    return field;
}

void AppendRefs(Bytes& to, const std::vector<Dependency>& references)
{
    for (const Dependency& reference : references)
        Append(to, ObjectRef(reference.objectClass, reference.name));
}

[[noreturn]] void Unsupported(int objectClass, size_t count)
{
    throw std::invalid_argument("class " + std::to_string(objectClass) + " cannot hold " + std::to_string(count) +
                                " references");
}

}  // namespace

Bytes ObjectRef(int objectClass, const std::string& name, uint8_t originBits)
{
    Bytes ref(ObjectHeaderSize, 0);
    // The class takes the low six bits and the origin the top two: class 23 with origin bits 2
    // gives 23 + 128 = 151. The bytes outside the name stay zero.
    ref[0] = uint8_t(objectClass | originBits << 6);
    const Bytes field = PaddedName(name);
    std::copy(field.begin(), field.end(), ref.begin() + HeaderNameOffset);
    return ref;
}

ObjectReference Requires(int objectClass, const std::string& name)
{
    ObjectReference reference;
    const Bytes bytes = ObjectRef(objectClass, name);
    reference.name = name;
    reference.objectClass = objectClass;
    // Takes the padded name from ObjectRef, so it has the same bytes as a reference stored in a
    // file, while name keeps the short form.
    std::copy_n(bytes.begin() + HeaderNameOffset, HeaderNameSize, reference.nameBytes.begin());
    reference.required = true;
    return reference;
}

Bytes EmptyRef()
{
    // Uses fills the unused slots of classes with a fixed number of slots with this.
    return Bytes(ObjectHeaderSize, 0xFF);
}

uint32_t ObjectChecksum(const uint8_t* header, const Bytes& data)
{
    uint32_t c = ChecksumSeed;
    auto add = [&c](uint8_t v) {
        c ^= v;
        // Rotates left by 11 bits (11 + 21 = 32). A first byte of 0x17 turns the seed into
        // 0xF369A74C, then 0x4D3A679B.
        c = c << 11 | c >> 21;
    };
    // Only the first byte and the name count from the header. The flag bytes are left out, so
    // FlagBytes does not change the checksum.
    add(header[0]);
    for (size_t i = HeaderNameOffset; i < HeaderNameOffset + HeaderNameSize; ++i)
        add(header[i]);
    for (uint8_t v : data)
        add(v);
    return c;
}

// The class fixes the size of the fixed part and the number of string tables for good. ClassByte
// later changes only the header byte, so a test can make a header that disagrees with its data.
// The file name takes the whole name, even where the header field cuts it.
ObjectBuilder::ObjectBuilder(int objectClass, const std::string& headerName)
    : m_class(objectClass),
      m_byte0(uint8_t(objectClass | uint8_t(ObjectOrigin::Game) << 6)),
      m_name(PaddedName(headerName)),
      m_fileName(wxString::FromUTF8(headerName) + ".DAT"),
      m_fixed(size_t(ObjectClassFixedSize(objectClass)), 0),
      m_tables(size_t(ObjectClassStringTables(objectClass)))
{
}

ObjectBuilder& ObjectBuilder::Origin(ObjectOrigin origin)
{
    // Keeps the class bits and replaces the top two. ClassByte sets all eight, so it undoes an
    // earlier Origin.
    m_byte0 = uint8_t((m_byte0 & 0x3F) | uint8_t(origin) << 6);
    return *this;
}

ObjectBuilder& ObjectBuilder::ClassByte(uint8_t byte0)
{
    m_byte0 = byte0;
    return *this;
}

ObjectBuilder& ObjectBuilder::FlagBytes(uint8_t b1, uint8_t b2, uint8_t b3)
{
    m_flags[0] = b1;
    m_flags[1] = b2;
    m_flags[2] = b3;
    return *this;
}

ObjectBuilder& ObjectBuilder::NameField(const Bytes& eightBytes)
{
    m_name = eightBytes;
    // Cut or filled with spaces to the field's size; the file name stays as it was.
    m_name.resize(HeaderNameSize, ' ');
    return *this;
}

ObjectBuilder& ObjectBuilder::Checksum(uint32_t value)
{
    // A separate flag, so that any value can be forced, zero included.
    m_checksumSet = true;
    m_checksum = value;
    return *this;
}

ObjectBuilder& ObjectBuilder::Encoding(CompressionType type)
{
    m_encoding = type;
    return *this;
}

ObjectBuilder& ObjectBuilder::FileName(const wxString& name)
{
    m_fileName = name;
    return *this;
}

ObjectBuilder& ObjectBuilder::Byte(size_t offset, uint8_t value)
{
    if (offset >= m_fixed.size())
        throw std::out_of_range("offset " + std::to_string(offset) + " lies past the fixed part");
    m_fixed[offset] = value;
    return *this;
}

ObjectBuilder& ObjectBuilder::Word(size_t offset, uint16_t value)
{
    // Low byte first: 0x1234 is stored as 34 12.
    Byte(offset, uint8_t(value));
    return Byte(offset + 1, uint8_t(value >> 8));
}

ObjectBuilder& ObjectBuilder::String(int table, const std::string& text, uint8_t language)
{
    // Throws if the class has no such table. Strings keep the order they were added in, and a
    // repeated language is stored twice.
    m_tables.at(size_t(table)).emplace_back(language, text);
    return *this;
}

ObjectBuilder& ObjectBuilder::Uses(const std::vector<Dependency>& references)
{
    const size_t n = references.size();
    // Counts are stored in one byte, so a list must stay within 255 references.
    const uint8_t count = uint8_t(n);
    Bytes& v = m_variable;
    // A second call replaces the references of the first, and drops bytes added with Variable.
    v.clear();
    // Each case sets the bytes that tell a reader where the references lie and how many there are.
    // Cases that break go on to the shared append at the end; those that return have laid out
    // their own bytes, because something follows the references.
    switch (m_class) {
    case 3:  // two empty FF-lists, then B(30) sound references
        v = {0xFF, 0xFF};
        Byte(30, count);
        break;
    case 6:  // a cliff face, and a replacement ground when B(5) has 0x02
        if (n < 1 || n > 2)
            Unsupported(m_class, n);
        Byte(5, n == 2 ? 0x02 : 0x00);
        break;
    case 10: Byte(18, count); break;
    case 14: Byte(26, count).Byte(34, 0); break;
    case 15: Byte(34, count); break;
    case 17:  // B(7) compatible tracks ahead of the one tunnel
        if (n < 1)
            Unsupported(m_class, n);
        // The last reference is the tunnel and is not counted: three references give B(7) = 2.
        Byte(7, uint8_t(n - 1)).Byte(8, 0).Byte(9, 0).Byte(36, 0).Byte(44, 0);
        break;
    case 18: Byte(32, count).Byte(11, 0); break;
    case 20:  // B(40) compatible roads ahead of the one tunnel
        if (n < 1)
            Unsupported(m_class, n);
        Byte(40, uint8_t(n - 1)).Byte(37, 0).Byte(20, 0).Byte(28, 0);
        break;
    case 23:  // a rail vehicle: its track, then B(6) extras, then two empty cargo lists
        // The first reference is the track, so three references give B(6) = 2. Without any, B(2)
        // is 2 and no track is stored.
        Byte(2, n == 0 ? 2 : 0).Word(224, 0).Byte(6, uint8_t(n == 0 ? 0 : n - 1));
        AppendRefs(v, references);
        Append(v, {0, 0});
        return *this;
    case 28:  // no parts, no variations, then 4 cargo slots
        if (n > 4)
            Unsupported(m_class, n);
        Byte(6, 0).Byte(7, 0);
        AppendRefs(v, references);
        // The slots are always all present: one reference is followed by three empty ones.
        for (size_t i = n; i < 4; ++i)
            Append(v, EmptyRef());
        return *this;
    case 30:  // nothing to skip but the empty tables, then 11 slots
        if (n > 11)
            Unsupported(m_class, n);
        Byte(30, 0).Byte(31, 0).Byte(189, 0);
        // These bytes stand ahead of the slots, so they must be set before the references are
        // appended.
        v = {0, 0, 0, 0, 0xFF};
        AppendRefs(v, references);
        for (size_t i = n; i < 11; ++i)
            Append(v, EmptyRef());
        return *this;
    case 31:  // cargo references, then a list ended by 0xFF
        Byte(8, count);
        AppendRefs(v, references);
        v.push_back(0xFF);
        return *this;
    default:
        // An empty list is accepted here, but classes 6, 17 and 20 above need at least one
        // reference.
        if (n > 0)
            Unsupported(m_class, n);
        return *this;
    }
    AppendRefs(v, references);
    return *this;
}

ObjectBuilder& ObjectBuilder::Variable(const Bytes& bytes)
{
    Append(m_variable, bytes);
    return *this;
}

ObjectBuilder& ObjectBuilder::Tail(const Bytes& bytes)
{
    Append(m_tail, bytes);
    return *this;
}

ObjectBuilder& ObjectBuilder::ImageTable(uint32_t entries, const Bytes& imageData)
{
    // The records stay zero; only the sizes are right. Two entries with 10 bytes of image data
    // give 8 + 32 + 10 = 50 bytes.
    Bytes table(8 + size_t(entries) * 16, 0);
    for (int i = 0; i < 4; ++i) {
        table[size_t(i)] = uint8_t(entries >> (8 * i));
        table[size_t(4 + i)] = uint8_t(imageData.size() >> (8 * i));
    }
    Append(table, imageData);
    return Tail(table);
}

Bytes ObjectBuilder::Data() const
{
    Bytes data = m_fixed;
    // A string is its language, its text and a zero, and 0xFF ends the table: "Hi" in language 0
    // gives 00 48 69 00 FF. A table without strings still needs its 0xFF, or the parts after it
    // would be read as strings.
    for (const auto& table : m_tables) {
        for (const auto& [language, text] : table) {
            data.push_back(language);
            data.insert(data.end(), text.begin(), text.end());
            data.push_back(0);
        }
        data.push_back(0xFF);
    }
    Append(data, m_variable);
    Append(data, m_tail);
    return data;
}

Bytes ObjectBuilder::Header() const
{
    Bytes header(ObjectHeaderSize, 0);
    header[0] = m_byte0;
    std::copy(m_flags, m_flags + 3, header.begin() + 1);
    std::copy(m_name.begin(), m_name.end(), header.begin() + HeaderNameOffset);
    // Must come after the class byte and name are in place, since the checksum reads them from
    // header.
    const uint32_t checksum = m_checksumSet ? m_checksum : ObjectChecksum(header.data(), Data());
    for (int i = 0; i < 4; ++i)
        header[HeaderChecksumOffset + size_t(i)] = uint8_t(checksum >> (8 * i));
    return header;
}

Bytes ObjectBuilder::Build() const
{
    Bytes file = Header();
    // Only the data is encoded. The checksum covers it before encoding, so the same object has the
    // same header under any Encoding.
    Append(file, MakeChunk(m_encoding, Data()));
    return file;
}

wxString WriteObjectFile(const wxString& dir, const ObjectBuilder& object)
{
    const wxString path = dir + "/" + object.GetFileName();
    const Bytes bytes = object.Build();
    // Binary mode keeps Windows from turning 0A bytes into 0D 0A. The directory must exist, and a
    // file of the same name is replaced.
    std::FILE* file = wxFopen(path, "wb");
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        throw std::runtime_error("cannot write " + std::string(path.utf8_str()));
    std::fclose(file);
    return path;
}

wxString WriteObjDataDir(const wxString& gameDir, const std::vector<ObjectBuilder>& objects)
{
    const wxString dir = gameDir + "/ObjData";
    // Makes missing parent directories too and accepts a directory that is already there, so more
    // objects can be added to the same game directory later.
    wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    for (const ObjectBuilder& object : objects)
        WriteObjectFile(dir, object);
    return dir;
}

ObjectCatalogue ReadCatalogueOf(const wxString& gameDir)
{
    // The reader wants a Progress to report to; this one drops the reports.
    struct Silent : Progress {
        void Update(int) override {}
    } silent;
    return ReadObjectCatalogue(ListObjDataDirectory(gameDir), silent);
}

const ObjectCatalogue& EmptyCatalogue()
{
    // Made at the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const ObjectCatalogue empty;
    return empty;
}

namespace {

ObjDataFile::Header HeaderOf(const ObjectBuilder& object)
{
    // Comes from the builder with its real checksum, so the entry's header equals that of a file
    // built from the same object.
    const Bytes bytes = object.Header();
    ObjDataFile::Header header{};
    std::copy(bytes.begin(), bytes.begin() + long(header.size()), header.begin());
    return header;
}

}  // namespace

ObjDataFile CatalogueEntry(int objectClass, const std::string& name, const std::string& description,
                           const std::vector<std::string>& depends)
{
    std::vector<wxString> names;
    for (const std::string& dependency : depends)
        names.push_back(wxString::FromUTF8(dependency.c_str()));
    // The one name serves as both the entry's name and the header's. The type of names picks the
    // overload that takes wxString dependencies.
    return CatalogueEntry(wxString::FromUTF8(name.c_str()), ObjectBuilder(objectClass, name),
                          wxString::FromUTF8(description.c_str()), names);
}

ObjDataFile CatalogueEntry(const wxString& name, const ObjectBuilder& object, const wxString& description,
                           const std::vector<wxString>& depends)
{
    wxArrayString names;
    for (const wxString& dependency : depends)
        names.Add(dependency);
    return ObjDataFile(name, HeaderOf(object), description, names);
}

ObjDataFile CatalogueEntry(const wxString& name, const ObjectBuilder& object, const wxString& description,
                           std::vector<ObjectReference> references)
{
    return ObjDataFile(name, HeaderOf(object), description, std::move(references));
}

ObjectCatalogue MakeCatalogue(std::vector<ObjDataFile> entries)
{
    ObjectCatalogue catalogue;
    for (ObjDataFile& entry : entries)
        catalogue.Add(std::move(entry));
    // Resolved once all entries are in, so that an entry can depend on one listed after it.
    catalogue.ResolveDependencies();
    return catalogue;
}
