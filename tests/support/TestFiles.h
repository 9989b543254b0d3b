#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <initializer_list>

#include <wx/arrstr.h>
#include <wx/log.h>
#include <wx/string.h>

#include "support/ChunkEncoders.h"

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const wxString& Path() const { return m_path; }
    // Writes bytes to name inside the directory; returns the full path.
    wxString Write(const wxString& name, const Bytes& bytes) const;
    wxString File(const wxString& name) const;

private:
    wxString m_path;
};

Bytes ReadAll(const wxString& path);
// Writes bytes to path, replacing a file there; false when it could not.
bool WriteAll(const wxString& path, const Bytes& bytes);
bool FileExists(const wxString& path);
// The names of the files directly in dir, sorted.
std::vector<std::string> ListNames(const wxString& dir);

// tests/data/realdata: real objects of the OpenGraphics set (MIT, see the
// licence file beside them).
wxString RealDataDir();
// The path of one of its files, e.g. RealPath("OG_TRAM2.dat").
wxString RealPath(const wxString& file);
// The names of its object files, sorted.
std::vector<wxString> RealObjectFiles();
// Creates gameDir/ObjData holding copies of these of its files.
void WriteRealObjData(const TempDir& gameDir, const std::vector<wxString>& files);

// Collects what the core logs while it lives, instead of showing it.
class LogCapture : public wxLog {
public:
    LogCapture();
    ~LogCapture() override;

    const std::vector<wxString>& Errors() const { return m_errors; }
    const std::vector<wxString>& Warnings() const { return m_warnings; }
    const std::vector<wxString>& Infos() const { return m_infos; }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo& info) override;

private:
    wxLog* m_previous;
    wxLogLevel m_previousLevel;
    std::vector<wxString> m_errors, m_warnings, m_infos;
};

bool Contains(const wxString& text, const wxString& part);

// Failure messages show a wxString as its text, not as a list of characters.
void PrintTo(const wxString& text, std::ostream* out);

// A string array from a list, for comparing with the core's lists.
wxArrayString NameList(std::initializer_list<const char*> names);

// A core's list as a vector, whose mismatches a failure message shows whole.
using Names = std::vector<wxString>;
Names ToNames(const wxArrayString& array);
