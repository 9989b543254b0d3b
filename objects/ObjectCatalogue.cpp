#include "objects/ObjectCatalogue.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include <tinyxml.h>

#include <wx/config.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/wxcrt.h>

#include "format/FileOps.h"
#include "format/Progress.h"
#include "objects/CatalogueCache.h"

namespace {

const wxString DatExtension = ".DAT";

bool IsObjectDataFile(const wxString& path)
{
    return path.length() >= DatExtension.length() && EqualsNoCase(path.Right(DatExtension.length()), DatExtension);
}

namespace fs = std::filesystem;

// A name as the file system stores it; empty when its encoding cannot spell
// it: when it does not come back to the same bytes, the file could not be
// opened under it.
wxString NameOf(const fs::path& entry)
{
#ifdef __WINDOWS__
    return wxString(entry.filename().wstring());
#else
    const std::string bytes = entry.filename().string();
    const wxString name(bytes.c_str(), *wxConvFileName);
    const wxScopedCharBuffer back = name.fn_str();
    if (name.empty() || back.length() != bytes.size() || bytes.compare(0, bytes.size(), back.data(), back.length()) != 0)
        return wxString();
    return name;
#endif
}

// A name that cannot be spelled: ASCII as it is, every other byte as \xHH.
wxString EscapedName(const fs::path& entry)
{
    wxString name;
    for (const char c : entry.filename().string()) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F)
            name << char(byte);
        else
            name << wxString::Format("\\x%02X", unsigned(byte));
    }
    return name;
}

// Why an entry that is no regular file, nor leads to one, cannot be read.
wxString WhyNotAFile(const fs::directory_entry& entry)
{
    std::error_code error;
    const fs::file_status target = fs::status(entry.path(), error);
    if (error) {
        std::error_code linkError;
        if (!fs::is_symlink(fs::symlink_status(entry.path(), linkError)))
            return "it cannot be examined (" + wxString(error.message()) + ")";
        if (error == std::errc::too_many_symbolic_link_levels)
            return "it is a link in a loop of links";
        if (error == std::errc::no_such_file_or_directory)
            return "it is a link to nothing";
        return "it is a link that cannot be followed (" + wxString(error.message()) + ")";
    }
    if (fs::is_fifo(target))
        return "it is a FIFO, not a file";
    if (fs::is_character_file(target) || fs::is_block_file(target))
        return "it is a device, not a file";
    return "it is no regular file";
}

}  // namespace

size_t NameHash::operator()(const wxString& name) const
{
    return std::hash<std::wstring_view>()(std::wstring_view(name.wx_str(), name.length()));
}

const ObjDataFile* ObjectCatalogue::FindObject(const wxString& name) const
{
    const auto found = m_byName.find(name);
    return found == m_byName.end() ? nullptr : &m_entries[found->second];
}

const ObjDataFile* ObjectCatalogue::FindObjectNoCase(const wxString& name) const
{
    // Names are nearly always in capitals already; spare them the copy.
    const bool upper = std::none_of(name.begin(), name.end(), [](wxUniChar c) { return c >= 'a' && c <= 'z'; });
    const auto found = upper ? m_byUpperName.find(name) : m_byUpperName.find(UpperCase(name));
    return found == m_byUpperName.end() ? nullptr : &m_entries[found->second];
}

const ObjDataFile* ObjectCatalogue::FindByHeaderName(int objectClass, const uint8_t* nameBytes8) const
{
    const auto found = m_byHeaderName.find(HeaderKey(objectClass, nameBytes8));
    return found == m_byHeaderName.end() ? nullptr : &m_entries[found->second.front()];
}

const ObjDataFile* ObjectCatalogue::FindInstalled(const uint8_t* header) const
{
    const auto found = m_byHeaderName.find(HeaderKey(HeaderClass(header), header + HeaderNameOffset));
    if (found == m_byHeaderName.end())
        return nullptr;
    for (size_t index : found->second)
        if (HeadersMatch(header, m_entries[index].GetHeader().data()))
            return &m_entries[index];
    return nullptr;
}

// Community files are filed under other names than their headers hold
// (OG_BRDGWOOD.dat holds OGBRDGWO), and references hold header names.
const ObjDataFile* ObjectCatalogue::Resolve(const ObjectReference& reference) const
{
    if (const ObjDataFile* entry = FindByHeaderName(reference.objectClass, reference.nameBytes.data()))
        return entry;
    return FindObjectNoCase(reference.name);
}

const std::vector<size_t>& ObjectCatalogue::FindUsers(const wxString& name) const
{
    static const std::vector<size_t> none;
    const auto found = m_users.find(name);
    return found == m_users.end() ? none : found->second;
}

std::string ObjectCatalogue::HeaderKey(int objectClass, const uint8_t* nameBytes8)
{
    std::string key(1, char(objectClass));
    key.append(reinterpret_cast<const char*>(nameBytes8), HeaderNameSize);
    return key;
}

void ObjectCatalogue::Add(ObjDataFile entry)
{
    const size_t index = m_entries.size();
    // emplace keeps an existing key, so each index names the first entry in catalogue order.
    m_byName.emplace(entry.GetName(), index);
    m_byUpperName.emplace(UpperCase(entry.GetName()), index);
    m_byHeaderName[HeaderKey(entry.GetObjectClass(), entry.GetHeader().data() + HeaderNameOffset)].push_back(index);
    m_entries.push_back(std::move(entry));
}

bool ObjectCatalogue::AddInstalled(const wxString& path, wxString& problem)
{
    ObjDataFile entry(path);
    if (!entry.IsOk()) {
        problem = entry.GetProblem();
        return false;
    }
    Add(std::move(entry));
    ResolveDependencies();
    return true;
}

void ObjectCatalogue::AddLeftOut(const wxString& path, const wxString& reason)
{
    m_leftOut.push_back({path, reason});
}

// Every reference is resolved before any "Used by" list is filled, since a
// user may come after the entry it uses. Users are keyed by the name of the
// entry they resolve to, so two entries of one name are both used.
void ObjectCatalogue::ResolveDependencies()
{
    m_users.clear();
    for (size_t index = 0; index < m_entries.size(); ++index) {
        ObjDataFile& entry = m_entries[index];
        entry.ResolveReferences(*this);
        for (const ObjDataFile* used : entry.GetResolved()) {
            if (!used)
                continue;
            std::vector<size_t>& users = m_users[used->GetName()];
            if (users.empty() || users.back() != index)  // an object naming another twice uses it once
                users.push_back(index);
        }
    }
    for (ObjDataFile& entry : m_entries)
        entry.FillUsedBy(*this);
}

bool ObjectCatalogue::WriteCache(const wxString& path) const
{
    TiXmlDocument document;
    auto root = new TiXmlElement("objdatacache");
    document.LinkEndChild(root);
    for (const ObjDataFile& entry : m_entries)
        root->LinkEndChild(entry.MakeCacheElement().release());
    // Opened by wx, so any file name works on Windows too (TinyXML's own open
    // takes narrow names only).
    FILE* file = wxFopen(path, "wb");
    if (!file)
        return false;
    const bool saved = document.SaveFile(file);
    return std::fclose(file) == 0 && saved;
}

// The listing stands in for the game's own: every regular file is a
// candidate, and each ".DAT" entry that cannot be read is named with why, so
// that an object the player put there never just fails to appear.
ObjDataListing ReadObjDataListing(const wxString& gameDir)
{
    ObjDataListing listing;
    const wxString dirPath = gameDir + "/ObjData";
    const fs::path dir = FileSystemPath(dirPath);
    std::error_code error;
    const fs::file_status status = fs::status(dir, error);
    if (error && error != std::errc::no_such_file_or_directory && fs::is_symlink(fs::symlink_status(dir))) {
        listing.found = true;  // a link in a loop, say: something is there
        listing.problem = error.message();
        return listing;
    }
    if (!fs::is_directory(status))
        return listing;
    listing.found = true;
    fs::directory_iterator entries(dir, error);
    if (error) {
        listing.problem = error.message();
        return listing;
    }
    listing.listed = true;
    for (const fs::directory_iterator end; entries != end; entries.increment(error)) {
        if (error) {
            listing.problem = error.message();
            listing.listed = false;
            break;
        }
        const fs::directory_entry& entry = *entries;
        const wxString name = NameOf(entry.path());
        const std::string bytes = entry.path().filename().string();
        if (!bytes.empty() && bytes[0] == '.')
            continue;  // hidden, as the game's own listing skips them
        if (name.empty()) {
            if (IsObjectDataFile(EscapedName(entry.path())))
                listing.leftOut.push_back({dirPath + "/" + EscapedName(entry.path()),
                                           "its name is not valid in the file system's encoding"});
            continue;
        }
        const wxString path = dirPath + "/" + name;
        std::error_code statError;
        const fs::file_status kind = fs::status(entry.path(), statError);
        if (fs::is_regular_file(kind) && !statError)
            listing.paths.push_back(path);  // regular files only: a pipe would block the read
        else if (IsObjectDataFile(name) && !fs::is_directory(kind))  // the game reads no subdirectories
            listing.leftOut.push_back({path, WhyNotAFile(entry)});
    }
    return listing;
}

std::vector<wxString> ListObjDataDirectory(const wxString& gameDir, bool* listed)
{
    ObjDataListing listing = ReadObjDataListing(gameDir);
    if (listed)
        *listed = listing.listed;
    return std::move(listing.paths);
}

namespace {

// An object file to read afresh, for the listed path at listed.
struct ReadJob {
    size_t listed;
    const wxString* path;  // the file to read: the first listed of its name
    FileStamp stamp;       // taken before the read, when stamped
    bool stamped = false;
};

// Reads the jobs' files into entries on readers threads at once, this one
// among them, which tells progress how many listed files are done: done
// before, and these.
void ReadFiles(const std::vector<ReadJob>& jobs, std::vector<std::optional<ObjDataFile>>& entries,
               unsigned readers, Progress& progress, size_t doneBefore)
{
    std::atomic<size_t> next(0), done(0);
    const auto readNext = [&]() {
        const size_t k = next++;
        if (k >= jobs.size())
            return false;
        try {
            entries[jobs[k].listed].emplace(*jobs[k].path);
        } catch (...) {
            // read again below, where it fails as it would on one thread
        }
        ++done;
        return true;
    };
    std::vector<std::thread> helpers;
    try {
        for (unsigned r = 1; r < readers && r < jobs.size(); ++r)
            helpers.emplace_back([&readNext] {
                while (readNext()) {
                }
            });
    } catch (const std::system_error&) {
        // no more threads to be had: fewer read at once
    }
    size_t reported = 0;
    while (readNext()) {
        reported = done;
        progress.Update(int(doneBefore + reported));
    }
    for (std::thread& helper : helpers)
        helper.join();
    for (const ReadJob& job : jobs)
        if (!entries[job.listed])
            entries[job.listed].emplace(*job.path);
    if (reported != jobs.size())  // the helpers read the last
        progress.Update(int(doneBefore + jobs.size()));
}

}  // namespace

unsigned StartUpReaders()
{
    return std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
}

ObjectCatalogue ReadObjectCatalogue(const std::vector<wxString>& paths, Progress& progress, CatalogueCache* cache,
                                    unsigned readers)
{
    // Files are found by name ignoring case and the first listed wins, so two
    // names that differ only in case both read the first of those files.
    std::unordered_map<wxString, size_t, NameHash> firstByName;
    for (size_t i = 0; i < paths.size(); ++i)
        firstByName.emplace(UpperCase(wxFileName(paths[i]).GetFullName()), i);

    // What the cache holds unchanged first, then the rest read afresh.
    std::vector<std::optional<ObjDataFile>> entries(paths.size());
    std::vector<ReadJob> jobs;
    size_t done = 0;
    for (size_t i = 0; i < paths.size(); ++i) {
        if (IsObjectDataFile(paths[i])) {
            ReadJob job{i, &paths[firstByName[UpperCase(wxFileName(paths[i]).GetFullName())]], FileStamp(), false};
            job.stamped = cache && ReadFileStamp(*job.path, job.stamp);
            if (job.stamped)
                entries[i] = cache->Take(*job.path, job.stamp);
            if (!entries[i]) {
                jobs.push_back(job);
                continue;
            }
        }
        progress.Update(int(++done));
    }
    ReadFiles(jobs, entries, readers, progress, done);

    ObjectCatalogue catalogue;
    for (const ReadJob& job : jobs)
        if (cache)
            cache->NoteRead(*job.path, job.stamped ? &job.stamp : nullptr, *entries[job.listed]);
    for (size_t i = 0; i < paths.size(); ++i) {
        if (!entries[i])
            continue;
        if (entries[i]->IsOk()) {
            catalogue.Add(std::move(*entries[i]));
        } else {
            wxLogWarning("%s is left out of the object list: %s", wxFileName(paths[i]).GetFullName(),
                         entries[i]->GetProblem());
            catalogue.AddLeftOut(paths[i], entries[i]->GetProblem());
        }
    }
    catalogue.ResolveDependencies();
    return catalogue;
}

ObjectCatalogue ReadListedCatalogue(const ObjDataListing& listing, CatalogueCache* cache, unsigned readers)
{
    std::unique_ptr<Progress> progress =
        StartProgress({"Reading object data files...", int(listing.paths.size()), true, "files"});
    ObjectCatalogue catalogue = ReadObjectCatalogue(listing.paths, *progress, cache, readers);
    for (const LeftOutFile& file : listing.leftOut) {
        wxLogWarning("%s is left out of the object list: %s", wxFileName(file.path).GetFullName(), file.reason);
        catalogue.AddLeftOut(file.path, file.reason);
    }
    return catalogue;
}

wxString StoredGameDirectory()
{
    const wxConfigBase* config = wxConfigBase::Get();
    return config ? config->Read(GameDirectoryKey, wxString()) : wxString();
}

ObjectCatalogue LoadObjectCatalogue()
{
    return LoadObjectCatalogue(ReadObjDataListing(StoredGameDirectory()), "objcache.xml", CatalogueCachePath());
}

ObjectCatalogue LoadObjectCatalogue(const wxString& gameDir, const wxString& cacheFile)
{
    return LoadObjectCatalogue(ReadObjDataListing(gameDir), cacheFile);
}

namespace {

ObjectCatalogue BuildCatalogue(const ObjDataListing& listing, const wxString& cacheFile, CatalogueCache* cache,
                               unsigned readers)
{
    ObjectCatalogue catalogue = ReadListedCatalogue(listing, cache, readers);
    catalogue.SetDirectoryListed(listing.listed);
    // The editor never reads objcache.xml back, so a failed write costs nothing at start-up.
    catalogue.SetCacheWritten(catalogue.WriteCache(cacheFile));
    return catalogue;
}

}  // namespace

ObjectCatalogue LoadObjectCatalogue(const ObjDataListing& listing, const wxString& cacheFile,
                                    const wxString& keptCatalogue)
{
    if (keptCatalogue.empty())
        return BuildCatalogue(listing, cacheFile, nullptr, 1);
    CatalogueCache cache;
    cache.Load(keptCatalogue);  // none, or none usable: every file is read
    ObjectCatalogue catalogue = BuildCatalogue(listing, cacheFile, &cache, StartUpReaders());
    // A directory that could not be listed (unmounted, say) would leave the
    // next start nothing to take.
    if (listing.listed && !cache.IsUnchanged())
        cache.Save(keptCatalogue, catalogue);
    return catalogue;
}

