#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include <wx/string.h>

#include "objects/ObjDataFile.h"

class CatalogueCache;
class Progress;

// Hashes a name without copying it.
struct NameHash {
    size_t operator()(const wxString& name) const;
};

// An object data file that the catalogue left out, and why.
struct LeftOutFile {
    wxString path;
    wxString reason;
};

// Every usable object data file of the game directory, in the order of the
// directory listing, never sorted. Lookups by name give the first entry in
// that order, as a scan would, but through indexes built as entries arrive.
// Once built it only grows, by objects installed from a saved game, and its
// entries never move, so callers may keep pointers into it.
class ObjectCatalogue {
public:
    ObjectCatalogue() = default;
    ObjectCatalogue(ObjectCatalogue&&) = default;
    ObjectCatalogue& operator=(ObjectCatalogue&&) = default;
    ObjectCatalogue(const ObjectCatalogue&) = delete;
    ObjectCatalogue& operator=(const ObjectCatalogue&) = delete;

    size_t GetCount() const { return m_entries.size(); }
    const ObjDataFile& Get(size_t i) const { return m_entries[i]; }

    // The first entry whose name equals name exactly.
    const ObjDataFile* FindObject(const wxString& name) const;
    // The first entry whose name equals name, letters A to Z in either case.
    const ObjDataFile* FindObjectNoCase(const wxString& name) const;
    // The first entry of that class whose own file header holds the same 8 name bytes.
    const ObjDataFile* FindByHeaderName(int objectClass, const uint8_t* nameBytes8) const;
    // The first entry that the game would take for an object table slot's
    // 16-byte header (HeadersMatch); null when the game directory has none.
    const ObjDataFile* FindInstalled(const uint8_t* header) const;
    // The entry a reference names, found as the game finds it: by class and
    // header name bytes; only when none matches, by name ignoring case.
    const ObjDataFile* Resolve(const ObjectReference& reference) const;
    // The indexes of the entries with a reference that resolves to an entry
    // of this name, each once, in catalogue order. Filled by ResolveDependencies.
    const std::vector<size_t>& FindUsers(const wxString& name) const;

    const std::vector<LeftOutFile>& GetLeftOut() const { return m_leftOut; }
    // Whether the ObjData directory could be listed at all.
    bool IsDirectoryListed() const { return m_directoryListed; }
    // Whether LoadObjectCatalogue could write the cache file "objcache.xml".
    bool IsCacheWritten() const { return m_cacheWritten; }

    // Building: entries in catalogue order, then the links once all are in.
    void Add(ObjDataFile entry);
    void AddLeftOut(const wxString& path, const wxString& reason);
    void SetDirectoryListed(bool listed) { m_directoryListed = listed; }
    void SetCacheWritten(bool written) { m_cacheWritten = written; }
    // Fills every entry's "Uses" and "Used by" lists.
    void ResolveDependencies();
    // Reads an object file just written into the game directory and links
    // it with the rest; false, with the reason, when it cannot be used.
    bool AddInstalled(const wxString& path, wxString& problem);
    // Writes objcache.xml for the catalogue; false when the file could not be written.
    bool WriteCache(const wxString& path) const;

private:
    static std::string HeaderKey(int objectClass, const uint8_t* nameBytes8);

    std::deque<ObjDataFile> m_entries;  // a deque, so that growing moves no entry
    std::vector<LeftOutFile> m_leftOut;
    bool m_directoryListed = true;
    bool m_cacheWritten = false;
    // Each maps to the first entry in catalogue order.
    std::unordered_map<wxString, size_t, NameHash> m_byName;
    std::unordered_map<wxString, size_t, NameHash> m_byUpperName;
    // Every entry of a class and header name, in catalogue order.
    std::unordered_map<std::string, std::vector<size_t>> m_byHeaderName;
    std::unordered_map<wxString, std::vector<size_t>, NameHash> m_users;
};

// What GAMEDIR/ObjData holds, in listing order, hidden names aside.
struct ObjDataListing {
    bool found = false;   // there is an ObjData directory
    bool listed = false;  // and it could be listed
    wxString problem;     // why not, when it was found but not listed
    // Full paths of the regular files, links to them followed.
    std::vector<wxString> paths;
    // The object data files (".DAT" names) that are no files to read, each
    // with the reason: a link to nothing or in a loop, a FIFO or device, a
    // name the file system's encoding cannot spell. Directories are skipped.
    std::vector<LeftOutFile> leftOut;
};
ObjDataListing ReadObjDataListing(const wxString& gameDir);
// The listing's paths alone; listed false when the directory cannot be listed.
std::vector<wxString> ListObjDataDirectory(const wxString& gameDir, bool* listed = nullptr);

// Reads every ".DAT" file among paths into a catalogue, in listing order,
// reporting to progress how many of the listed paths are done, and links the
// entries. A file that cannot be used is left out with one warning naming it
// and the reason. With a cache, the files it holds unchanged come from there
// (CatalogueCache::Take). The rest are read on as many threads as readers
// says, which changes nothing but the time it takes.
ObjectCatalogue ReadObjectCatalogue(const std::vector<wxString>& paths, Progress& progress,
                                    CatalogueCache* cache = nullptr, unsigned readers = 1);
// Reads the listing's files as ReadObjectCatalogue does, behind the progress
// report "Reading object data files..." that counts the files, and leaves out
// the files the listing could not read, with one warning each.
ObjectCatalogue ReadListedCatalogue(const ObjDataListing& listing, CatalogueCache* cache = nullptr,
                                    unsigned readers = 1);
// How many threads start-up reads object files on: one a processor, up to 4.
unsigned StartUpReaders();

// The configuration key of the game's installation directory.
constexpr char GameDirectoryKey[] = "locodir";
// What objects the game directory lacks are called wherever they are listed.
constexpr char NotInGameDirectoryText[] = "not in the game directory";
// What objects the saved game brings packed inside it are called.
constexpr char InTheSavedGameText[] = "in the saved game";

// The game directory stored under GameDirectoryKey; empty when none is.
wxString StoredGameDirectory();

// Start-up: builds the catalogue of the game directory under the
// configuration key GameDirectoryKey and writes "objcache.xml" into the current
// directory, behind the progress report "Reading object data files...". Only
// the object files that changed since the last start are read, on
// StartUpReaders threads: the rest come from the catalogue kept in the user's
// cache folder (CatalogueCachePath), which it then brings up to date.
ObjectCatalogue LoadObjectCatalogue();
// Reads every object file afresh, on one thread, and writes cacheFile ("objcache.xml").
ObjectCatalogue LoadObjectCatalogue(const wxString& gameDir, const wxString& cacheFile);
// The same for a listing already read; with keptCatalogue, the catalogue
// kept there between starts is used and brought up to date as at start-up.
ObjectCatalogue LoadObjectCatalogue(const ObjDataListing& listing, const wxString& cacheFile,
                                    const wxString& keptCatalogue = wxString());
