/*
 * Turns one object data file, or an object packed in a saved game, into an entry with name,
 * description, references and class-specific fields, and links that entry to others through the
 * catalogue. Reading goes header first, then the decoded block, then the checks on size and
 * checksum; the fields are copied out only when those pass, and otherwise m_problem says why.
 * References are resolved later, once a catalogue exists: m_uses and m_resolved run parallel to
 * m_references, and the "Used by" lists come from the catalogue's index of users. The free
 * functions at namespace level word and order entries for lists.
 */
#include "objects/ObjDataFile.h"

#include <algorithm>
#include <new>

#include <tinyxml.h>

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/wfstream.h>

#include "format/ByteReader.h"
#include "format/FileOps.h"
#include "format/StreamRead.h"
#include "objects/ObjDataBlock.h"
#include "objects/ObjectCatalogue.h"
#include "objects/VehicleKind.h"

namespace {

constexpr unsigned DescriptionLimit = 0x80;  // accented letters and the game's colour codes go
constexpr size_t VehicleTypeOffset = 3;
// Where a track's and a road's data count the references ahead of their
// extras, and the extras themselves.
constexpr size_t TrackCompatibleCount = 7, TrackModCount = 8;
constexpr size_t RoadFlagsOffset = 0x12, RoadModCount = 37, RoadCompatibleCount = 40;
constexpr int TrackClass = ObjectClasses::Track, RoadClass = ObjectClasses::Road;
// Two adjacent 16-bit words: 0x114 + 2 = 0x116, so the data must hold at least 0x118 bytes for
// both to be read.
constexpr size_t DesignYearOffset = 0x114;
constexpr size_t ObsoleteYearOffset = 0x116;

// A reference known only by its name: no class, the name padded as the game pads it.
ObjectReference ReferenceByName(const wxString& name)
{
    ObjectReference reference;
    reference.name = name;
    reference.nameBytes.fill(' ');
    // Characters past HeaderNameSize are cut off and a short name keeps its padding: "ABC" gives
    // 41 42 43 and then 20 in the remaining bytes.
    for (size_t i = 0; i < name.length() && i < HeaderNameSize; ++i)
        reference.nameBytes[i] = uint8_t(name[i].GetValue());
    return reference;
}

std::string Utf8(const wxString& text)
{
    // The copy owns its bytes, while the buffer utf8_str() returns may last only until the end of
    // the statement.
    return std::string(text.utf8_str());
}

}  // namespace

wxString ReadObjectHeader(wxInputStream& in, ObjDataFile::Header& header, int& objectClass)
{
    if (ReadUpTo(in, header.data(), header.size()) != header.size())
        return "the file is shorter than its 16-byte object header";
    // The class is handed out before it is checked, so a refused entry still tells which class its
    // header gave. After a short read objectClass is left as it was.
    objectClass = HeaderClass(header.data());
    if (!IsObjectClass(objectClass))
        return wxString::Format("its header gives class %d, which is no object class", objectClass);
    return wxString();
}

wxString CheckObjectData(const ObjDataBlock& block, const ObjDataFile::Header& header, int fixedSize)
{
    if (!block.IsOk())
        return block.GetProblem();
    // The size is checked ahead of the checksum, so data that is too short is reported as such and
    // not as a mismatch.
    if (block.GetSize() < size_t(fixedSize))
        return wxString::Format("its data holds %zu bytes, fewer than the %d of its class's fixed part",
                                block.GetSize(), fixedSize);
    // A damaged length or payload that still decodes shows here.
    const uint32_t stored = ByteReader(header.data() + HeaderChecksumOffset, sizeof(uint32_t)).U32LE();
    // The header goes into the sum together with the decoded data, so the caller must pass the
    // header that came with this block.
    const uint32_t computed = ObjectDataChecksum(header.data(), block.GetData().data(), block.GetSize());
    if (stored != computed)
        return wxString::Format("its checksum 0x%08X does not match its data (0x%08X)", unsigned(stored),
                                unsigned(computed));
    return wxString();
}

wxString MakeDescription(const wxString& firstString)
{
    wxString text;
    text.reserve(firstString.length());
    for (wxUniChar c : firstString) {
        if (c.GetValue() < DescriptionLimit)
            text += c;
    }
    // Trimming comes after the dropping, because a dropped character can leave a space at the end:
    // "Ibex " followed by a byte 0x90 ends as "Ibex".
    return text.Trim();
}

ObjDataFile::ObjDataFile(const wxString& path) : LocoFile(path)
{
    // The name is set before reading, so an entry whose file cannot be used still has one.
    m_name = UpperCase(wxFileName(path).GetName());
    Read();
}

ObjDataFile::ObjDataFile(wxInputStream& in, const wxString& path) : LocoFile(path)
{
    m_name = UpperCase(wxFileName(path).GetName());
    ReadWithinMemory(in);
}

ObjDataFile::ObjDataFile(const wxString& name, const Header& header, const wxString& description,
                         const wxArrayString& depends)
    : m_header(header),
      m_class(HeaderClass(header.data())),
      m_name(UpperCase(name)),
      m_description(description),
      m_depends(depends)
{
    ReadHeaderName();
    // One reference per name, in the same order, keeps m_references parallel to m_depends;
    // resolving walks m_references only.
    for (const wxString& dependency : depends)
        m_references.push_back(ReferenceByName(dependency));
}

ObjDataFile::ObjDataFile(const wxString& name, const Header& header, const wxString& description,
                         std::vector<ObjectReference> references)
    : m_header(header),
      m_class(HeaderClass(header.data())),
      m_name(UpperCase(name)),
      m_description(description),
      m_references(std::move(references))
{
    ReadHeaderName();
    // The loop must read the member, since the parameter was moved from in the initialiser list.
    for (const ObjectReference& reference : m_references)
        m_depends.Add(reference.name);
}

// Stops at the first blank or zero byte, whereas ReadHeaderName takes out spaces and keeps what
// follows: "AB CD" gives "AB" here and "ABCD" there. A header name that starts with a blank gives
// an empty name.
wxString PackedFileName(const ObjDataFile::Header& header)
{
    wxString name;
    for (size_t i = 0; i < HeaderNameSize; ++i) {
        const uint8_t c = header[HeaderNameOffset + i];
        if (c == ' ' || c == 0)
            break;
        name += wxUniChar(unsigned(c));  // Latin-1, as header names are read everywhere
    }
    return UpperCase(name);
}

ObjDataFile ObjDataFile::FromPacked(const Header& header, const Block& chunk)
{
    ObjDataFile object(PackedFileName(header), header, wxString(), wxArrayString());
    // Set before the checks, so a refused object also counts as packed. Only the address is kept.
    object.m_packedData = &chunk.GetData();
    const auto* data = dynamic_cast<const ObjDataBlock*>(&chunk);
    const int fixedSize = ObjectClassFixedSize(object.m_class);
    if (!IsObjectClass(object.m_class) || !data)
        object.m_problem = wxString::Format("its header gives class %d, which is no object class", object.m_class);
    else if ((object.m_problem = CheckObjectData(*data, header, fixedSize)).empty())
        object.ReadData(*data);
    // Applies to refused objects and to those without a usable first string, so a packed object is
    // listed under its name and not as a blank.
    if (object.m_description.empty())
        object.m_description = object.m_name;
    return object;
}

void ObjDataFile::Read()
{
    wxFile file;
    if (!OpenRegularFile(m_path, file, m_problem))
        return;
    // The limit is 64 << 20 = 67108864 bytes; a file of exactly that size is still read.
    if (file.Length() > wxFileOffset(MaxFileSize)) {
        m_problem = wxString::Format("at %lld bytes it is too large to be an object data file",
                                     static_cast<long long>(file.Length()));
        return;
    }
    // The stream only borrows the file, so file must be declared first and outlive it.
    wxFileInputStream in(file);
    ReadWithinMemory(in);
}

// Sizes within the caps may still not find the memory; the file is then left
// out like any other that cannot be used.
void ObjDataFile::ReadWithinMemory(wxInputStream& in)
{
    try {
        Read(in);
    } catch (const std::bad_alloc&) {
        // The exception may come halfway through ReadData, so what was already filled is emptied
        // before the entry is marked as not OK.
        m_description.clear();
        m_depends.clear();
        m_references.clear();
        m_problem = "there is not enough memory to read it";
    }
}

void ObjDataFile::Read(wxInputStream& in)
{
    m_problem = ReadObjectHeader(in, m_header, m_class);
    if (!m_problem.empty())
        return;
    ReadHeaderName();

    const int fixedSize = ObjectClassFixedSize(m_class);
    // The class from the header selects the fixed size and the number of string tables, so the
    // block cannot be walked before the header is accepted. The block is gone when this method
    // returns; ReadData copies what the entry keeps.
    const ObjDataBlock block(in, m_class, fixedSize, ObjectClassStringTables(m_class));
    m_problem = CheckObjectData(block, m_header, fixedSize);
    if (m_problem.empty())
        ReadData(block);
}

void ObjDataFile::ReadData(const ObjDataBlock& block)
{
    m_complete = block.IsComplete();
    const std::vector<wxArrayString>& strings = block.GetStrings();
    if (!strings.empty() && !strings[0].empty())
        m_description = MakeDescription(strings[0][0]);
    m_depends = block.GetDepends();
    m_references = block.GetReferences();
    if (m_class == VehicleClass) {
        m_vehicleType = int(block.ReadUnsigned(VehicleTypeOffset, 1));
        m_vehicleMode = int(block.ReadUnsigned(VehicleModeOffset, 1));
        // An unsigned 16-bit value fits an int as 0 to 65535, so -1 stays free to mean "not a
        // vehicle".
        m_vehicleFlags = int(block.ReadUnsigned(VehicleFlagsOffset, 2));
        // The fixed part holds both, but the bounds are checked all the same.
        if (block.GetData().size() >= ObsoleteYearOffset + 2) {
            m_designYear = uint16_t(block.ReadUnsigned(DesignYearOffset, 2));
            m_obsoleteYear = uint16_t(block.ReadUnsigned(ObsoleteYearOffset, 2));
        }
    }
    if (m_class == TrackClass || m_class == RoadClass) {
        const bool track = m_class == TrackClass;
        m_extrasFirst = block.ReadUnsigned(track ? TrackCompatibleCount : RoadCompatibleCount, 1);
        m_extrasCount = block.ReadUnsigned(track ? TrackModCount : RoadModCount, 1);
        // A walk that ended early may hold fewer references than the counts say.
        m_extrasFirst = std::min(m_extrasFirst, m_references.size());
        // m_extrasFirst must be limited first, or the subtraction could wrap below zero. With
        // counts 4 and 3 but only 5 references read, first stays 4 and the count becomes min(3, 5
        // - 4) = 1.
        m_extrasCount = std::min(m_extrasCount, m_references.size() - m_extrasFirst);
    }
    if (m_class == RoadClass)
        m_roadFlags = int(block.ReadUnsigned(RoadFlagsOffset, 2));
}

wxString VehicleYearsText(const ObjDataFile& entry, const wxString& between)
{
    if (entry.GetObjectClass() != VehicleClass)
        return wxString();
    wxString text;
    if (entry.GetDesignYear() != 0)
        text << "Designed " << entry.GetDesignYear();
    // The separator goes in only when a design year stands before it: years 0 and 1990 give
    // "Obsolete 1990" alone.
    if (entry.GetObsoleteYear() != 0 && entry.GetObsoleteYear() != ObjDataFile::NeverObsolete)
        text << (text.empty() ? wxString() : between) << "Obsolete " << entry.GetObsoleteYear();
    return text;
}

wxString DescribedName(const ObjDataFile& entry)
{
    const wxString& description = entry.GetDescription();
    // The comparison minds letter case, so a description "Ibex" of an entry named IBEX is shown as
    // "Ibex (IBEX)".
    if (description.empty() || description == entry.GetName())
        return entry.GetName();
    return description + " (" + entry.GetName() + ")";
}

bool ListsBefore(const ObjDataFile& a, const ObjDataFile& b)
{
    const int byDescription = a.GetDescription().CmpNoCase(b.GetDescription());
    if (byDescription != 0)
        return byDescription < 0;
    // The name breaks ties, so entries that share a description keep a fixed order. Two entries
    // equal in both compare false either way, as a sort requires.
    return a.GetName() < b.GetName();
}

bool SameDescription(const ObjDataFile& a, const ObjDataFile& b)
{
    return a.GetDescription().CmpNoCase(b.GetDescription()) == 0;
}

wxString DescriptionWithName(const ObjDataFile& entry)
{
    return entry.GetDescription() + " " + wxUniChar(0x2014) + " " + entry.GetName();
}

void ObjDataFile::ReadHeaderName()
{
    m_headerName = BytesToString(m_header.data() + HeaderNameOffset, HeaderNameSize);
    m_headerName.Replace(" ", wxString());
}

// Links a single entry against a catalogue that is already linked. The catalogue itself runs the
// two halves as separate passes over its entries, because FillUsedBy needs the index of users that
// the first pass builds.
void ObjDataFile::ResolveDependencies(const ObjectCatalogue& catalogue)
{
    ResolveReferences(catalogue);
    FillUsedBy(catalogue);
}

void ObjDataFile::ResolveReferences(const ObjectCatalogue& catalogue)
{
    m_uses.clear();
    m_resolved.clear();
    m_uses.reserve(m_references.size());
    m_resolved.reserve(m_references.size());
    for (const ObjectReference& reference : m_references) {
        const ObjDataFile* used = catalogue.Resolve(reference);
        // A reference that resolves to nothing still takes a place, as null, so that index i means
        // the same reference in each list. The pointers lead into the catalogue's own entries and
        // are valid only while those stay in place.
        m_resolved.push_back(used);
        m_uses.Add(used ? used->m_description : reference.name);
    }
}

void ObjDataFile::FillUsedBy(const ObjectCatalogue& catalogue)
{
    m_usedByNames.clear();
    m_usedByDescriptions.clear();
    m_usedBy.clear();
    // Users are looked up by name, so two entries of one name get the same list; without users the
    // list is empty.
    const std::vector<size_t>& users = catalogue.FindUsers(m_name);
    m_usedByNames.reserve(users.size());
    m_usedByDescriptions.reserve(users.size());
    m_usedBy.reserve(users.size());
    for (size_t user : users) {
        const ObjDataFile& entry = catalogue.Get(user);
        m_usedByNames.Add(entry.m_name);
        m_usedByDescriptions.Add(entry.m_description);
        m_usedBy.push_back(&entry);
    }
}

std::vector<RequiredObject> ObjDataFile::GetRequired() const
{
    std::vector<RequiredObject> required;
    for (size_t i = 0; i < m_references.size(); ++i) {
        const ObjectReference& reference = m_references[i];
        if (!reference.required || reference.name.empty())
            continue;
        // Before resolving, m_resolved is empty and each reference counts as having no entry.
        const ObjDataFile* entry = i < m_resolved.size() ? m_resolved[i] : nullptr;
        // Resolved references are compared by entry, so two different spellings that lead to one
        // object give one result. Unresolved ones have no entry to compare and are told apart by
        // class and name bytes.
        const bool seen = std::any_of(required.begin(), required.end(), [&](const RequiredObject& r) {
            return entry ? r.entry == entry
                         : !r.entry && r.reference.objectClass == reference.objectClass
                               && r.reference.nameBytes == reference.nameBytes;
        });
        if (!seen)
            required.push_back({reference, entry});
    }
    return required;
}

std::unique_ptr<TiXmlElement> ObjDataFile::MakeCacheElement() const
{
    auto element = std::make_unique<TiXmlElement>("file");
    element->SetAttribute("name", Utf8(m_name));
    element->SetAttribute("class", m_class);
    element->SetAttribute("description", Utf8(m_description));
    for (const wxString& dependency : m_depends) {
        auto depends = new TiXmlElement("depends");
        depends->SetAttribute("name", Utf8(dependency));
        // LinkEndChild takes ownership of the raw pointer, and the child is deleted along with its
        // parent.
        element->LinkEndChild(depends);
    }
    return element;
}
