#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <wx/string.h>

#include "format/FileOps.h"

// The steps of a save that can be made to fail.
enum class FileStep { CreateTemp, Write, Read, Sync, Name, Close, Rename, Exchange, Remove, SyncDirectory };

// The real file system, except for the calls told to fail: those do nothing
// (a failed close still closes, as a real one does) and report reason. It
// also records every call, so tests can check the order of the steps.
class FaultyFileOps : public SystemFileOps {
public:
    // Makes the nth call (from 1) of step fail.
    FaultyFileOps& Fail(FileStep step, int nth = 1, const wxString& reason = "Input/output error");
    // Makes every call of step from the nth on fail.
    FaultyFileOps& FailFrom(FileStep step, int nth = 1, const wxString& reason = "Input/output error");
    // Every exchange reports that the system cannot do it, as an old kernel
    // or a file system without the call would; saving then moves the files
    // one by one.
    FaultyFileOps& NoExchange();
    // Every temporary file has a name from the start, as on a file system
    // that cannot make a file without one.
    FaultyFileOps& NamedTemps();
    // A directory that takes no new files, as a read-only one would for a
    // user who is not root.
    FaultyFileOps& RefuseDirectory(const wxString& dir, const wxString& reason = "Read-only file system");

    // Stores the byte at offset of each new file with its bits flipped, as
    // a disk or file system that keeps other than it was given; the write
    // itself succeeds.
    FaultyFileOps& CorruptWrittenByte(size_t offset);

    // One line per call: "create", "write", "read", "sync", "name", "close", "rename A B",
    // "exchange A B", "remove A", "syncdir" (names only, no folders).
    const std::vector<std::string>& Calls() const { return m_calls; }
    // Runs check after every call has done its work (or failed), so a test
    // can look at the files between the steps.
    FaultyFileOps& AfterEachCall(std::function<void(const std::string& call)> check);

    bool CreateTemp(const wxString& path, wxString& tempPath, Handle& handle, wxString& problem) override;
    bool Write(Handle handle, const uint8_t* data, size_t size, wxString& problem) override;
    bool Read(Handle handle, uint64_t offset, uint8_t* data, size_t size, size_t& got, wxString& problem) override;
    bool Sync(Handle handle, wxString& problem) override;
    bool Name(Handle handle, const wxString& path, wxString& tempPath, wxString& problem) override;
    bool Close(Handle handle, wxString& problem) override;
    bool Rename(const wxString& from, const wxString& to, wxString& problem) override;
    Exchange ExchangeFiles(const wxString& a, const wxString& b, wxString& problem) override;
    bool Remove(const wxString& path, wxString& problem) override;
    bool SyncDirectory(const wxString& dir, wxString& problem) override;

private:
    // Counts the call; true (with the reason in problem) when it must fail.
    bool Fails(FileStep step, wxString& problem);
    // Records the call and hands back done, once the check has seen the files.
    template <class T>
    T Done(const std::string& call, T done);

    struct Rule {
        std::set<int> calls;
        int from = 0;  // 0: none
        wxString reason;
    };
    std::map<FileStep, Rule> m_rules;
    std::map<FileStep, int> m_counts;
    std::vector<wxString> m_refusedDirs;
    wxString m_refusedReason;
    std::vector<std::string> m_calls;
    std::function<void(const std::string&)> m_check;
    bool m_noExchange = false;
    std::optional<size_t> m_corruptOffset;
    size_t m_written = 0;  // bytes written to the newest file
};

// Installs file operations for the life of the object.
class ScopedFileOps {
public:
    explicit ScopedFileOps(FileOps& ops) : m_previous(SetFileOps(&ops)) {}
    ~ScopedFileOps() { SetFileOps(m_previous); }
    ScopedFileOps(const ScopedFileOps&) = delete;
    ScopedFileOps& operator=(const ScopedFileOps&) = delete;

private:
    FileOps* m_previous;
};
