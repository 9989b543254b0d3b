/*
 * Puts a set of rules in front of the real file operations. The setters store rules and return the
 * object, so they can be chained. An overridden operation normally asks Fails first, runs the
 * SystemFileOps version if no rule stops it, and passes the result through Done. Calls are
 * numbered per step over the whole life of the object, so a rule's number also counts calls made
 * before the rule was set. CreateTemp restarts the byte position that Write uses to find the byte
 * to corrupt.
 */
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
    // Numbers add up over several calls, but a step has one reason: the last one given, here or in
    // FailFrom, is reported for all its failures.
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
    // CreateTemp compares directories as plain text, so both sides are made absolute and rid of
    // dots in the same way. Only files directly in dir are refused, not those in its
    // subdirectories.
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
    // Counted before the rules are looked at, so calls that succeed take a number too. With
    // Fail(Write, 2) only the second write fails; with FailFrom(Write, 2) the second and all later
    // ones do.
    const int call = ++m_counts[step];
    const auto rule = m_rules.find(step);
    if (rule == m_rules.end())
        return false;
    if (rule->second.calls.count(call) == 0 && (rule->second.from == 0 || call < rule->second.from))
        return false;
    problem = rule->second.reason;
    return true;
}

template <class T>
T FaultyFileOps::Done(const std::string& call, T done)
{
    // The caller has computed done before this body runs, so the file work is over by now. The
    // call is recorded before the check runs, so Calls() already ends with it there.
    m_calls.push_back(call);
    if (m_check)
        m_check(call);
    return done;
}

FaultyFileOps& FaultyFileOps::AfterEachCall(std::function<void(const std::string& call)> check)
{
    m_check = std::move(check);
    return *this;
}

FaultyFileOps& FaultyFileOps::NoExchange()
{
    m_noExchange = true;
    return *this;
}

FaultyFileOps& FaultyFileOps::NamedTemps()
{
    SetUnnamedTemps(false);
    return *this;
}

bool FaultyFileOps::CreateTemp(const wxString& path, wxString& tempPath, Handle& handle, wxString& problem)
{
    wxFileName target(path);
    target.Normalize(wxPATH_NORM_ABSOLUTE | wxPATH_NORM_DOTS);
    for (const wxString& dir : m_refusedDirs) {
        if (target.GetPath() == dir) {
            // A refused attempt takes a number too, so the numbers in CreateTemp rules count
            // attempts, not created files.
            ++m_counts[FileStep::CreateTemp];
            problem = m_refusedReason;
            return Done("create", false);
        }
    }
    if (Fails(FileStep::CreateTemp, problem))
        return Done("create", false);
    m_written = 0;
    return Done("create", SystemFileOps::CreateTemp(path, tempPath, handle, problem));
}

bool FaultyFileOps::Write(Handle handle, const uint8_t* data, size_t size, wxString& problem)
{
    if (Fails(FileStep::Write, problem))
        return Done("write", false);
    const size_t start = m_written;
    m_written += size;
    // Testing for an offset before start first keeps the unsigned subtraction from wrapping. With
    // offset 10 and writes of 8 bytes, the second write starts at 8 and flips its byte 2; the
    // others go through unchanged.
    if (!m_corruptOffset || *m_corruptOffset < start || *m_corruptOffset - start >= size)
        return Done("write", SystemFileOps::Write(handle, data, size, problem));
    std::vector<uint8_t> stored(data, data + size);
    stored[*m_corruptOffset - start] ^= 0xFF;
    return Done("write", SystemFileOps::Write(handle, stored.data(), size, problem));
}

bool FaultyFileOps::Read(Handle handle, uint64_t offset, uint8_t* data, size_t size, size_t& got, wxString& problem)
{
    // The && skips the real read when a rule fails the call, so data and got then stay as the
    // caller left them.
    return Done("read", !Fails(FileStep::Read, problem) && SystemFileOps::Read(handle, offset, data, size, got, problem));
}

bool FaultyFileOps::Sync(Handle handle, wxString& problem)
{
    return Done("sync", !Fails(FileStep::Sync, problem) && SystemFileOps::Sync(handle, problem));
}

bool FaultyFileOps::Name(Handle handle, const wxString& path, wxString& tempPath, wxString& problem)
{
    return Done("name", !Fails(FileStep::Name, problem) && SystemFileOps::Name(handle, path, tempPath, problem));
}

bool FaultyFileOps::Close(Handle handle, wxString& problem)
{
    wxString ignored;
    // The real close runs before the rules are asked, so a close that is made to fail does not
    // leave the handle open.
    const bool closed = SystemFileOps::Close(handle, ignored);
    return Done("close", !Fails(FileStep::Close, problem) && closed);
}

bool FaultyFileOps::Rename(const wxString& from, const wxString& to, wxString& problem)
{
    return Done("rename " + NameOf(from) + " " + NameOf(to),
                !Fails(FileStep::Rename, problem) && SystemFileOps::Rename(from, to, problem));
}

FileOps::Exchange FaultyFileOps::ExchangeFiles(const wxString& a, const wxString& b, wxString& problem)
{
    const std::string call = "exchange " + NameOf(a) + " " + NameOf(b);
    // Answered before Fails, so these calls are not counted and Exchange rules have no effect
    // while this is set.
    if (m_noExchange)
        return Done(call, Exchange::NotSupported);
    if (Fails(FileStep::Exchange, problem))
        return Done(call, Exchange::Failed);
    return Done(call, SystemFileOps::ExchangeFiles(a, b, problem));
}

bool FaultyFileOps::Remove(const wxString& path, wxString& problem)
{
    return Done("remove " + NameOf(path), !Fails(FileStep::Remove, problem) && SystemFileOps::Remove(path, problem));
}

bool FaultyFileOps::SyncDirectory(const wxString& dir, wxString& problem)
{
    return Done("syncdir", !Fails(FileStep::SyncDirectory, problem) && SystemFileOps::SyncDirectory(dir, problem));
}
