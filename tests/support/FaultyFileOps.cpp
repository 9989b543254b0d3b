#include "support/FaultyFileOps.h"

#include <wx/filename.h>

namespace {

std::string NameOf(const wxString& path)
{
    return std::string(wxFileName(path).GetFullName().utf8_str());
}

}  // namespace

FaultyFileOps& FaultyFileOps::Fail(FileStep step, int nth, const wxString& reason)
{
    m_rules[step].calls.insert(nth);
    m_rules[step].reason = reason;
    return *this;
}

FaultyFileOps& FaultyFileOps::FailFrom(FileStep step, int nth, const wxString& reason)
{
    m_rules[step].from = nth;
    m_rules[step].reason = reason;
    return *this;
}

FaultyFileOps& FaultyFileOps::RefuseDirectory(const wxString& dir, const wxString& reason)
{
    wxFileName name = wxFileName::DirName(dir);
    name.Normalize(wxPATH_NORM_ABSOLUTE | wxPATH_NORM_DOTS);
    m_refusedDirs.push_back(name.GetPath());
    m_refusedReason = reason;
    return *this;
}

FaultyFileOps& FaultyFileOps::CorruptWrittenByte(size_t offset)
{
    m_corruptOffset = offset;
    return *this;
}

bool FaultyFileOps::Fails(FileStep step, wxString& problem)
{
    const int call = ++m_counts[step];
    const auto rule = m_rules.find(step);
    if (rule == m_rules.end())
        return false;
    if (rule->second.calls.count(call) == 0 && (rule->second.from == 0 || call < rule->second.from))
        return false;
    problem = rule->second.reason;
    return true;
}

bool FaultyFileOps::CreateTemp(const wxString& near, wxString& tempPath, Handle& handle, wxString& problem)
{
    m_calls.push_back("create");
    wxFileName target(near);
    target.Normalize(wxPATH_NORM_ABSOLUTE | wxPATH_NORM_DOTS);
    for (const wxString& dir : m_refusedDirs) {
        if (target.GetPath() == dir) {
            ++m_counts[FileStep::CreateTemp];
            problem = m_refusedReason;
            return false;
        }
    }
    if (Fails(FileStep::CreateTemp, problem))
        return false;
    m_written = 0;
    return PosixFileOps::CreateTemp(near, tempPath, handle, problem);
}

bool FaultyFileOps::Write(Handle handle, const uint8_t* data, size_t size, wxString& problem)
{
    m_calls.push_back("write");
    if (Fails(FileStep::Write, problem))
        return false;
    const size_t start = m_written;
    m_written += size;
    if (!m_corruptOffset || *m_corruptOffset < start || *m_corruptOffset - start >= size)
        return PosixFileOps::Write(handle, data, size, problem);
    std::vector<uint8_t> stored(data, data + size);
    stored[*m_corruptOffset - start] ^= 0xFF;
    return PosixFileOps::Write(handle, stored.data(), size, problem);
}

bool FaultyFileOps::Sync(Handle handle, wxString& problem)
{
    m_calls.push_back("sync");
    return !Fails(FileStep::Sync, problem) && PosixFileOps::Sync(handle, problem);
}

bool FaultyFileOps::Close(Handle handle, wxString& problem)
{
    m_calls.push_back("close");
    wxString ignored;
    const bool closed = PosixFileOps::Close(handle, ignored);
    return !Fails(FileStep::Close, problem) && closed;
}

bool FaultyFileOps::Rename(const wxString& from, const wxString& to, wxString& problem)
{
    m_calls.push_back("rename " + NameOf(from) + " " + NameOf(to));
    return !Fails(FileStep::Rename, problem) && PosixFileOps::Rename(from, to, problem);
}

bool FaultyFileOps::Remove(const wxString& path, wxString& problem)
{
    m_calls.push_back("remove " + NameOf(path));
    return !Fails(FileStep::Remove, problem) && PosixFileOps::Remove(path, problem);
}

bool FaultyFileOps::SyncDirectory(const wxString& dir, wxString& problem)
{
    m_calls.push_back("syncdir");
    return !Fails(FileStep::SyncDirectory, problem) && PosixFileOps::SyncDirectory(dir, problem);
}
