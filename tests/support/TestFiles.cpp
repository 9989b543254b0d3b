/*
 * Gives the tests scratch directories, whole-file reading and writing, the real object files and a
 * log target that stores messages. A TempDir makes its directory in the constructor and deletes
 * the tree in the destructor, so a path taken from it is good only while it lives.
 * WriteRealObjData joins these parts, reading with ReadAll and writing through TempDir::Write. A
 * file or directory that cannot be opened for reading gives an empty result, not an error.
 */
#include "support/TestFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "format/FileOps.h"

// A random name and a mkdir that fails on one taken, as mkdtemp does, on
// every system.
TempDir::TempDir()
{
    static std::mt19937 random{std::random_device{}()};
    static const char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // The range includes both ends and sizeof counts the closing zero: 36 letters make sizeof 37,
    // so the highest index is 35.
    std::uniform_int_distribution<size_t> pick(0, sizeof Letters - 2);
    for (int tries = 0; tries < 100; ++tries) {
        wxString name = wxFileName::GetTempDir() + "/kestrin-test-";
        for (int i = 0; i < 6; ++i)
            name += Letters[pick(random)];
        if (wxMkdir(name, 0700)) {
            m_path = name;
            return;
        }
    }
    // A finished object must own a directory, since the destructor removes m_path with everything
    // below it.
    std::abort();
}

TempDir::~TempDir()
{
    wxFileName::Rmdir(m_path, wxPATH_RMDIR_RECURSIVE);
}

wxString TempDir::File(const wxString& name) const
{
    return m_path + "/" + name;
}

namespace {

// Windows takes a narrow name in its code page, which spells few names; the
// wide one is the file's own.
#ifdef _WIN32
std::filesystem::path StreamPath(const wxString& path)
{
    return FileSystemPath(path);
}
#else
std::string StreamPath(const wxString& path)
{
    return std::string(path.utf8_str());
}
#endif

}  // namespace

// name may lead through a folder, as "ObjData/x.dat" does, but that folder must exist already:
// opening the stream creates only the file.
wxString TempDir::Write(const wxString& name, const Bytes& bytes) const
{
    const wxString path = File(name);
    WriteAll(path, bytes);
    return path;
}

bool WriteAll(const wxString& path, const Bytes& bytes)
{
    std::ofstream out(StreamPath(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

Bytes ReadAll(const wxString& path)
{
    std::ifstream in(StreamPath(path), std::ios::binary);
    // istreambuf_iterator hands over the raw bytes; istream_iterator would skip those that look
    // like white space.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileExists(const wxString& path)
{
    return wxFileName::FileExists(path);
}

std::vector<std::string> ListNames(const wxString& dir)
{
    std::vector<std::string> names;
    wxDir d(dir);
    wxString name;
    // Hidden files count too, while folders are left out because wxDIR_DIRS is not given.
    for (bool more = d.IsOpened() && d.GetFirst(&name, wxString(), wxDIR_FILES | wxDIR_HIDDEN); more;
         more = d.GetNext(&name))
        names.push_back(std::string(name.utf8_str()));
    // The system lists a directory in no fixed order, so tests could not compare the names
    // unsorted.
    std::sort(names.begin(), names.end());
    return names;
}

wxString RealDataDir()
{
    return wxString(KESTRIN_TEST_DATA_DIR) + "/realdata";
}

wxString RealPath(const wxString& file)
{
    return RealDataDir() + "/" + file;
}

std::vector<wxString> RealObjectFiles()
{
    std::vector<wxString> names;
    wxDir dir(RealDataDir());
    wxString name;
    for (bool more = dir.IsOpened() && dir.GetFirst(&name, "*.dat", wxDIR_FILES); more; more = dir.GetNext(&name))
        names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

void WriteRealObjData(const TempDir& gameDir, const std::vector<wxString>& files)
{
    wxMkdir(gameDir.File("ObjData"));
    for (const wxString& file : files)
        gameDir.Write("ObjData/" + file, ReadAll(RealPath(file)));
}

// Captures may nest if they end in reverse order, as each puts back the target it found.
LogCapture::LogCapture() : m_previous(wxLog::SetActiveTarget(this)), m_previousLevel(wxLog::GetLogLevel())
{
    wxLog::SetLogLevel(wxLOG_Info);
    wxLog::SetVerbose(true);
}

LogCapture::~LogCapture()
{
    wxLog::SetActiveTarget(m_previous);
    wxLog::SetLogLevel(m_previousLevel);
}

void LogCapture::DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo&)
{
    // wxLog numbers its levels from the gravest up, so this takes fatal errors as well.
    if (level <= wxLOG_Error)
        m_errors.push_back(text);
    else if (level == wxLOG_Warning)
        m_warnings.push_back(text);
    else
        m_infos.push_back(text);
}

bool Contains(const wxString& text, const wxString& part)
{
    return text.Find(part) != wxNOT_FOUND;
}

wxArrayString NameList(std::initializer_list<const char*> names)
{
    wxArrayString out;
    for (const char* name : names)
        out.Add(name);
    return out;
}

Names ToNames(const wxArrayString& array)
{
    return Names(array.begin(), array.end());
}

void PrintTo(const wxString& text, std::ostream* out)
{
    *out << '"' << text.utf8_str() << '"';
}
