#include "objects/ObjectCatalogue.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>

#include <tinyxml.h>

#include <wx/config.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/wxcrt.h>

#include "format/Progress.h"

namespace {

const wxString DatExtension = ".DAT";

bool IsObjectDataFile(const wxString& path)
{
    return path.length() >= DatExtension.length() && EqualsNoCase(path.Right(DatExtension.length()), DatExtension);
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
    return found == m_byHeaderName.end() ? nullptr : &m_entries[found->second];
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
    m_byHeaderName.emplace(HeaderKey(entry.GetObjectClass(), entry.GetHeader().data() + HeaderNameOffset), index);
    m_entries.push_back(std::move(entry));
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

std::vector<wxString> ListObjDataDirectory(const wxString& gameDir, bool* listed)
{
    std::vector<wxString> paths;
    const wxString dirPath = gameDir + "/ObjData";
    wxLogNull quiet;  // a missing directory gives an empty catalogue, not a message box
    wxDir dir;
    const bool opened = wxDir::Exists(dirPath) && dir.Open(dirPath);
    if (listed)
        *listed = opened;
    if (!opened)
        return paths;
    wxString name;
    for (bool more = dir.GetFirst(&name, wxString(), wxDIR_FILES); more; more = dir.GetNext(&name)) {
        const wxString path = dirPath + "/" + name;
        if (wxFileName::FileExists(path))  // regular files only: a pipe would block the read
            paths.push_back(path);
    }
    return paths;
}

ObjectCatalogue ReadObjectCatalogue(const std::vector<wxString>& paths, Progress& progress)
{
    // Files are found by name ignoring case and the first listed wins, so two
    // names that differ only in case both read the first of those files.
    std::unordered_map<wxString, size_t, NameHash> firstByName;
    for (size_t i = 0; i < paths.size(); ++i)
        firstByName.emplace(UpperCase(wxFileName(paths[i]).GetFullName()), i);

    ObjectCatalogue catalogue;
    for (size_t i = 0; i < paths.size(); ++i) {
        if (IsObjectDataFile(paths[i])) {
            const wxString fullName = wxFileName(paths[i]).GetFullName();
            ObjDataFile entry(paths[firstByName[UpperCase(fullName)]]);
            if (entry.IsOk()) {
                catalogue.Add(std::move(entry));
            } else {
                wxLogWarning("%s is left out of the object list: %s", fullName, entry.GetProblem());
                catalogue.AddLeftOut(paths[i], entry.GetProblem());
            }
        }
        progress.Update(int(i));
    }
    catalogue.ResolveDependencies();
    return catalogue;
}

void LoadObjectCatalogue()
{
    wxString gameDir;
    if (wxConfigBase* config = wxConfigBase::Get())
        gameDir = config->Read("locodir", wxString());
    LoadObjectCatalogue(gameDir, "objcache.xml");
}

void LoadObjectCatalogue(const wxString& gameDir, const wxString& cacheFile)
{
    bool listed = false;
    const std::vector<wxString> paths = ListObjDataDirectory(gameDir, &listed);
    std::unique_ptr<Progress> progress = StartProgress({"Reading object data files...", int(paths.size()), true});
    ObjectCatalogue catalogue = ReadObjectCatalogue(paths, *progress);
    catalogue.SetDirectoryListed(listed);
    // The editor never reads the cache back, so a failed write costs nothing at start-up.
    catalogue.SetCacheWritten(catalogue.WriteCache(cacheFile));
    GetObjectCatalogue() = std::move(catalogue);
}

ObjectCatalogue& GetObjectCatalogue()
{
    static ObjectCatalogue catalogue;
    return catalogue;
}

ObjectCatalogue ExchangeObjectCatalogue(ObjectCatalogue replacement)
{
    return std::exchange(GetObjectCatalogue(), std::move(replacement));
}
