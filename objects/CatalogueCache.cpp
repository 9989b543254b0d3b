/*
 * Keeps what was read from object files in one binary file, so that files whose stamp has not
 * changed need not be read again. Load checks the whole file through Parse and fills m_records
 * only when everything holds; Take then hands out copies of matching records. Take and NoteRead
 * also note in m_seen which files have a usable entry and stamp, and Save writes just those, so it
 * has to come after them. Parse and Serialize must agree on the order and width of every field,
 * and a change to the layout needs another Version, or old files would be misread.
 */
#include "objects/CatalogueCache.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_set>
#include <utility>

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#ifdef __WINDOWS__
#include <wx/stdpaths.h>
#endif

#include "format/ByteReader.h"

namespace {

// The first bytes of every cache file, readable for whoever opens one.
constexpr char Mark[] = "Kestrin objects\n";
// Leaves out the closing zero that sizeof counts, so the mark takes 16 bytes in the file.
constexpr size_t MarkSize = sizeof Mark - 1;
static_assert(MarkSize == CatalogueCache::VersionOffset, "the version follows the mark");
// The fewest bytes a record and a reference take: what a count from the file
// is held against before anything is made for it.
constexpr size_t SmallestRecord = 4 + 8 + 8 + ObjectHeaderSize + 1 + 4 + 6 * 4 + 2 * 2 + 4;
// Class and required flag, the raw name bytes, and the length of an empty string.
constexpr size_t SmallestReference = 2 + HeaderNameSize + 4;
constexpr uint8_t CompleteFlag = 0x01;
// Stands for a class of -1. It lies above the 0 to 63 that ClassBits allows, so it cannot be
// mistaken for a real one.
constexpr uint8_t NoClass = 0xFF;
constexpr uint8_t ClassBits = 0x3F;

// Appends values to a growing buffer, low byte first, to match the little-endian reads in Parse.
class Writer {
public:
    void U8(uint8_t value) { m_bytes.push_back(value); }
    void U16(uint16_t value) { Raw(value, 2); }
    void U32(uint32_t value) { Raw(value, 4); }
    void U64(uint64_t value) { Raw(value, 8); }
    void Bytes(const uint8_t* data, size_t size) { m_bytes.insert(m_bytes.end(), data, data + size); }
    // The length counts UTF-8 bytes, not characters, and no closing zero is written: a lone "é" is
    // stored with length 2.
    void String(const wxString& text)
    {
        const wxScopedCharBuffer utf8 = text.utf8_str();
        U32(uint32_t(utf8.length()));
        Bytes(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.length());
    }
    std::vector<uint8_t>& Get() { return m_bytes; }

private:
    void Raw(uint64_t value, int size)
    {
        // Takes the lowest byte first, so 0x1234 in two bytes is written as 34 12.
        for (int i = 0; i < size; ++i)
            m_bytes.push_back(uint8_t(value >> (8 * i)));
    }

    std::vector<uint8_t> m_bytes;
};

// A name the listing can give: a file directly in ObjData, not hidden.
bool IsListedName(const wxString& name)
{
#ifdef __WINDOWS__
    // On Windows a colon can set off a drive or a stream, so it cannot be part of a plain file
    // name.
    const wxString notInNames = wxFileName::GetPathSeparators() + ":";
#else
    const wxString notInNames = wxFileName::GetPathSeparators();
#endif
    return !name.empty() && name[0] != '.' && name.find_first_of(notInNames) == wxString::npos
           && name.find(wxUniChar(0)) == wxString::npos;
}

uint64_t U64(ByteReader& in)
{
    // The low half is read in a statement of its own because the operands of | may be evaluated in
    // either order, which could swap the halves.
    const uint64_t low = in.U32LE();
    return low | uint64_t(in.U32LE()) << 32;
}

// A string as Writer::String wrote it; false for one that is no UTF-8.
bool String(ByteReader& in, wxString& text)
{
    const uint32_t length = in.U32LE();
    const uint8_t* bytes = in.Bytes(length);
    if (!bytes)
        return false;
    text = wxString::FromUTF8(reinterpret_cast<const char*>(bytes), length);
    // FromUTF8 gives an empty string for bytes it cannot convert. Empty text is therefore a
    // failure unless the stored length was zero too.
    return length == 0 || !text.empty();
}

}  // namespace

// 32-bit FNV-1a: each byte is mixed in before the multiplication, so the order of the bytes
// matters, and unsigned arithmetic wraps by definition. It is there to notice damage to the
// records.
uint32_t CatalogueCache::Checksum(const uint8_t* records, size_t size)
{
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ records[i]) * 16777619u;
    return hash;
}

bool CatalogueCache::Load(const wxString& path)
{
    // Emptied first, so that a failed load leaves no records from an earlier one.
    m_records.clear();
    wxFile file;
    wxString problem;
    if (!OpenRegularFile(path, file, problem))
        return false;
    wxLogNull quiet;  // a cache that cannot be read is as good as none, and says nothing
    const wxFileOffset length = file.Length();
    // Checked before the buffer is made, so an oversized file costs no memory.
    if (length < 0 || length > wxFileOffset(MaxFileSize))
        return false;
    // Covers Parse as well, whose strings and containers can also run out of memory. That is
    // treated like any other unreadable cache.
    try {
        std::vector<uint8_t> bytes(static_cast<size_t>(length));
        if (file.Read(bytes.data(), bytes.size()) != ssize_t(bytes.size()))
            return false;
        return Parse(bytes.data(), bytes.size());
    } catch (const std::bad_alloc&) {
        m_records.clear();
        return false;
    }
}

bool CatalogueCache::Parse(const uint8_t* data, size_t size)
{
    m_records.clear();
    std::unordered_map<wxString, Record, NameHash> records;  // kept only once all are read
    ByteReader in(data, size);
    const uint8_t* mark = in.Bytes(MarkSize);
    const uint32_t version = in.U32LE();
    const uint32_t count = in.U32LE();
    const uint32_t checksum = in.U32LE();
    // Ok() has to come first, as mark cannot be compared when the data is too short. The count is
    // held against a quotient because multiplying it by the record size could overflow. Only then
    // is the checksum taken over everything after the fixed start.
    if (!in.Ok() || std::memcmp(mark, Mark, MarkSize) != 0 || version != Version
        || count > in.Remaining() / SmallestRecord || checksum != Checksum(data + RecordsOffset, size - RecordsOffset))
        return false;

    records.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        wxString fileName;
        Record record;
        ObjDataFile& entry = record.entry;
        // The result is kept and judged further down with the others, so one check covers all the
        // fixed fields of the record.
        const bool named = String(in, fileName);
        record.stamp.size = U64(in);
        record.stamp.modified = int64_t(U64(in));
        const uint8_t* header = in.Bytes(ObjectHeaderSize);
        const uint8_t flags = in.U8();
        const bool described = String(in, entry.m_description);
        entry.m_vehicleType = int32_t(in.U32LE());
        entry.m_vehicleMode = int32_t(in.U32LE());
        entry.m_vehicleFlags = int32_t(in.U32LE());
        entry.m_roadFlags = int32_t(in.U32LE());
        entry.m_extrasFirst = in.U32LE();
        entry.m_extrasCount = in.U32LE();
        entry.m_designYear = in.U16LE();
        entry.m_obsoleteYear = in.U16LE();
        const uint32_t references = in.U32LE();
        // Nothing read above is used before this check. Flag bits other than CompleteFlag are
        // refused, and the number of references is bounded before space is made for them.
        if (!in.Ok() || !named || !IsListedName(fileName) || !described || (flags & ~CompleteFlag) != 0
            || references > in.Remaining() / SmallestReference)
            return false;
        std::copy_n(header, ObjectHeaderSize, entry.m_header.begin());
        entry.m_class = HeaderClass(header);
        entry.m_complete = (flags & CompleteFlag) != 0;

        // Only what reading an object file can give: the pages and the save
        // take these as the reader leaves them.
        const int objectClass = entry.m_class;
        const bool vehicle = objectClass == VehicleClass, road = objectClass == ObjectClasses::Road;
        const bool extras = road || objectClass == ObjectClasses::Track;
        // A vehicle needs type and mode within 0 to 255 and flags within 0 to 65535, while other
        // classes need -1 there; road flags follow the same pattern. Extras have to lie within the
        // references: with five of them and a first of 3, the count may be at most 2. Testing the
        // first before subtracting keeps the unsigned difference from wrapping.
        if (!IsObjectClass(objectClass)
            || (vehicle ? entry.m_vehicleType < 0 || entry.m_vehicleType > 0xFF : entry.m_vehicleType != -1)
            || (vehicle ? entry.m_vehicleMode < 0 || entry.m_vehicleMode > 0xFF : entry.m_vehicleMode != -1)
            || (vehicle ? entry.m_vehicleFlags < 0 || entry.m_vehicleFlags > 0xFFFF : entry.m_vehicleFlags != -1)
            || (road ? entry.m_roadFlags < 0 || entry.m_roadFlags > 0xFFFF : entry.m_roadFlags != -1)
            || (!vehicle && (entry.m_designYear != 0 || entry.m_obsoleteYear != 0))
            || (!extras && (entry.m_extrasFirst != 0 || entry.m_extrasCount != 0)) || entry.m_extrasFirst > references
            || entry.m_extrasCount > references - entry.m_extrasFirst)
            return false;

        entry.m_references.resize(references);
        entry.m_depends.reserve(references);
        for (ObjectReference& reference : entry.m_references) {
            const uint8_t referenceClass = in.U8();
            const uint8_t required = in.U8();
            const uint8_t* nameBytes = in.Bytes(HeaderNameSize);
            // The class bits of a reference's first byte, as read: any of 0 to 63.
            if (!String(in, reference.name) || !in.Ok() || required > 1
                || (referenceClass != NoClass && referenceClass > ClassBits))
                return false;
            reference.objectClass = referenceClass == NoClass ? -1 : referenceClass;
            reference.required = required != 0;
            std::copy_n(nameBytes, HeaderNameSize, reference.nameBytes.begin());
            // The dependency names are not stored on their own but rebuilt from the references, in
            // the same order.
            entry.m_depends.Add(reference.name);
        }
        entry.ReadHeaderName();
        if (!records.emplace(std::move(fileName), std::move(record)).second)
            return false;  // two records of one file: not a file we wrote
    }
    // Bytes left over mean that the count and the contents disagree, so the whole file is refused.
    if (in.Remaining() != 0)
        return false;
    // The only place where records reach the member. Every earlier return leaves it empty, so a
    // partly valid file gives nothing.
    m_records = std::move(records);
    return true;
}

std::vector<wxString> CatalogueCache::GetFileNames() const
{
    std::vector<wxString> names;
    names.reserve(m_records.size());
    for (const auto& record : m_records)
        names.push_back(record.first);
    return names;
}

// Points into m_records, so it holds only until the next Load or Parse; null when the cache has no
// such file.
const FileStamp* CatalogueCache::FindStamp(const wxString& fileName) const
{
    const auto found = m_records.find(fileName);
    return found == m_records.end() ? nullptr : &found->second.stamp;
}

std::optional<ObjDataFile> CatalogueCache::Take(const wxString& path, const FileStamp& stamp)
{
    const wxFileName file(path);
    const auto found = m_records.find(file.GetFullName());
    // Any difference in the stamp counts as a changed file, and the caller gets nothing and has to
    // read it anew.
    if (found == m_records.end() || found->second.stamp != stamp)
        return std::nullopt;
    // A copy, so the record stays and can be taken again.
    std::optional<ObjDataFile> entry(found->second.entry);
    // Path and file name are not in the cache, so they are set from the path asked for.
    entry->m_path = path;
    entry->m_name = UpperCase(file.GetName());  // as a fresh read names it
    // Notes the file as current, without which Serialize would drop it from the next cache.
    m_seen[found->first] = stamp;
    return entry;
}

void CatalogueCache::NoteRead(const wxString& path, const FileStamp* stamp, const ObjDataFile& entry)
{
    // Counts failed reads too. Only a good entry with a stamp is noted below, so any other file is
    // left out of the cache and read again next time.
    ++m_readCount;
    if (stamp && entry.IsOk())
        m_seen[wxFileName(path).GetFullName()] = *stamp;
}

std::vector<uint8_t> CatalogueCache::Serialize(const ObjectCatalogue& catalogue) const
{
    Writer out;
    out.Bytes(reinterpret_cast<const uint8_t*>(Mark), MarkSize);
    out.U32(Version);
    out.U32(0);  // the count and the checksum, once the records are in
    out.U32(0);
    uint32_t count = 0;
    std::unordered_set<wxString, NameHash> written;
    for (size_t i = 0; i < catalogue.GetCount(); ++i) {
        const ObjDataFile& entry = catalogue.Get(i);
        wxString fileName = wxFileName(entry.GetPath()).GetFullName();
        // An entry is written only with a noted stamp, as without one Take could not tell later
        // whether the file had changed.
        const auto seen = m_seen.find(fileName);
        // Two names that differ in case are one file read twice.
        if (seen == m_seen.end() || !written.insert(std::move(fileName)).second)
            continue;
        // Uses the key in m_seen, because fileName has been moved into the set of written names.
        out.String(seen->first);
        out.U64(seen->second.size);
        out.U64(uint64_t(seen->second.modified));
        out.Bytes(entry.m_header.data(), entry.m_header.size());
        out.U8(entry.m_complete ? CompleteFlag : 0);
        out.String(entry.m_description);
        // A -1 is written as 0xFFFFFFFF, and the cast to int32_t in Parse brings it back.
        out.U32(uint32_t(entry.m_vehicleType));
        out.U32(uint32_t(entry.m_vehicleMode));
        out.U32(uint32_t(entry.m_vehicleFlags));
        out.U32(uint32_t(entry.m_roadFlags));
        out.U32(uint32_t(entry.m_extrasFirst));
        out.U32(uint32_t(entry.m_extrasCount));
        out.U16(entry.m_designYear);
        out.U16(entry.m_obsoleteYear);
        out.U32(uint32_t(entry.m_references.size()));
        for (const ObjectReference& reference : entry.m_references) {
            out.U8(reference.objectClass < 0 ? NoClass : uint8_t(reference.objectClass));
            out.U8(reference.required ? 1 : 0);
            out.Bytes(reference.nameBytes.data(), reference.nameBytes.size());
            out.String(reference.name);
        }
        // Counts the records written, which can be fewer than the catalogue holds because of the
        // entries skipped above.
        ++count;
    }
    std::vector<uint8_t>& bytes = out.Get();
    PutU32LE(bytes.data() + CountOffset, count);
    // Has to follow the last record, as it covers all bytes from RecordsOffset on. The count lies
    // before that and is not covered, but Parse notices a wrong one by records that run short or
    // bytes left over.
    PutU32LE(bytes.data() + ChecksumOffset, Checksum(bytes.data() + RecordsOffset, bytes.size() - RecordsOffset));
    // bytes is a reference to the writer's member, so without the move the return would copy the
    // whole buffer.
    return std::move(bytes);
}

bool CatalogueCache::Save(const wxString& path, const ObjectCatalogue& catalogue) const
{
    wxLogNull quiet;  // a cache that cannot be written costs the next start time, nothing more
    const std::vector<uint8_t> bytes = Serialize(catalogue);
    // With the full flag, missing parent directories are made too, and one that already exists is
    // no failure.
    if (!wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        return false;
    // The write gives back a text describing the problem, so an empty one means success.
    return WriteFileAtomically(path, bytes.data(), bytes.size()).empty();
}

// Only puts the path together; the directory itself is made in Save.
wxString CatalogueCacheDirectory()
{
#ifdef __WINDOWS__
    return wxStandardPaths::Get().GetUserDir(wxStandardPaths::Dir_Cache) + "\\Kestrin";
#else
    // A relative or empty one is to be ignored, as the XDG rules say.
    wxString base;
    // A value such as "cache" is relative and would depend on the working directory, so it is
    // passed over for .cache in the home directory, just like an unset one.
    if (!wxGetEnv("XDG_CACHE_HOME", &base) || !wxIsAbsolutePath(base))
        base = wxFileName::GetHomeDir() + "/.cache";
    return base + "/kestrin";
#endif
}

wxString CatalogueCachePath()
{
    return CatalogueCacheDirectory() + wxFileName::GetPathSeparator() + "objects.cache";
}
