#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include <wx/string.h>

#include "format/FileOps.h"
#include "objects/ObjDataFile.h"
#include "objects/ObjectCatalogue.h"

// The catalogue as an earlier start read it, kept in the user's cache folder
// so that a start reads only the object files that changed since: one record
// per object file, keyed by the file's name, size and modification time,
// holding everything reading the file gives. The file is never trusted: one
// that is missing, damaged, of another version or not ours at all is as good
// as none, so reading with it or without it gives the same catalogue.
//
// A binary file: a 16-byte mark, the version, the number of records and a
// checksum of them, then the records. It is read whole and parsed in one pass
// of a bounds-checked reader; a few milliseconds for 4,000 objects, where an
// XML document of the same would be parsed, and its strings converted, many
// times slower.
class CatalogueCache {
public:
    // Changes whenever the records, or what reading an object file gives,
    // change: a cache of another version is not read.
    static constexpr uint32_t Version = 2;
    // Far beyond any real one: a record takes about 100 bytes.
    static constexpr size_t MaxFileSize = size_t(256) << 20;
    // Where the file keeps its version, the number of records and their
    // checksum (little-endian words after the mark), and where they begin.
    static constexpr size_t VersionOffset = 16, CountOffset = 20, ChecksumOffset = 24, RecordsOffset = 28;
    // The checksum of the records: FNV-1a, which any one changed byte changes.
    static uint32_t Checksum(const uint8_t* records, size_t size);

    // Reads the records of the cache file at path; false, with no records,
    // when there is none that can be used.
    bool Load(const wxString& path);
    // The same from a cache file's bytes: all of them are checked, and a
    // fault anywhere leaves no records at all.
    bool Parse(const uint8_t* data, size_t size);

    size_t GetRecordCount() const { return m_records.size(); }
    std::vector<wxString> GetFileNames() const;
    // The stamp of the record of that file name; null when there is none.
    const FileStamp* FindStamp(const wxString& fileName) const;

    // The entry of the record of the file at path, as a fresh read names it,
    // when the file's name and its stamp (taken just before) match the
    // record's; the stamp is kept for Save.
    std::optional<ObjDataFile> Take(const wxString& path, const FileStamp& stamp);
    // An entry read afresh from the file at path, stamped just before the
    // read (null: it could not be): kept for Save when usable.
    void NoteRead(const wxString& path, const FileStamp* stamp, const ObjDataFile& entry);
    // How many files were read afresh.
    size_t GetReadCount() const { return m_readCount; }
    // Whether Save would write again what Load read: nothing was read
    // afresh and every record was taken.
    bool IsUnchanged() const { return m_readCount == 0 && m_seen.size() == m_records.size(); }

    // A cache file of the catalogue's entries, in catalogue order, each file
    // once, with the stamps Take and NoteRead kept; entries without one are
    // left out.
    std::vector<uint8_t> Serialize(const ObjectCatalogue& catalogue) const;
    // Writes it to path through a new file beside it, creating the folder;
    // false when it cannot be written. Never says anything.
    bool Save(const wxString& path, const ObjectCatalogue& catalogue) const;

private:
    struct Record {
        FileStamp stamp;
        ObjDataFile entry;  // with neither path nor name
    };

    std::unordered_map<wxString, Record, NameHash> m_records;
    std::unordered_map<wxString, FileStamp, NameHash> m_seen;
    size_t m_readCount = 0;
};

// The user's cache folder for Kestrin: $XDG_CACHE_HOME/kestrin, else
// $HOME/.cache/kestrin; on Windows Kestrin in the local application data
// folder.
wxString CatalogueCacheDirectory();
// The cache file of the catalogue in that folder.
wxString CatalogueCachePath();
