#pragma once

#include <cstddef>
#include <cstdint>

#include <wx/string.h>

// The file operations that saving goes through. Saving is only as safe as
// each of these steps, so tests replace them to make any one of them fail
// (running as root, permission bits alone never stop a write).
// Every operation returns false on failure and then sets problem to a short
// reason such as "No space left on device".
class FileOps {
public:
    using Handle = int;

    // What an exchange of two names came to.
    enum class Exchange { Done, NotSupported, Failed };

    virtual ~FileOps() = default;

    // Creates a new, empty file with a unique name in the directory of near,
    // open for writing, with the permissions of near when it exists.
    virtual bool CreateTemp(const wxString& near, wxString& tempPath, Handle& handle, wxString& problem) = 0;
    virtual bool Write(Handle handle, const uint8_t* data, size_t size, wxString& problem) = 0;
    // Flushes the file's data to the disk.
    virtual bool Sync(Handle handle, wxString& problem) = 0;
    virtual bool Close(Handle handle, wxString& problem) = 0;
    // Moves from to to, replacing a file of that name.
    virtual bool Rename(const wxString& from, const wxString& to, wxString& problem) = 0;
    // Swaps the files of two existing names in one step, so that neither name
    // is ever missing. NotSupported (nothing changed) where the system or the
    // file system has no such call; the caller then moves the files one by one.
    virtual Exchange ExchangeFiles(const wxString& a, const wxString& b, wxString& problem) = 0;
    virtual bool Remove(const wxString& path, wxString& problem) = 0;
    // Makes the directory's entries (the renames) durable. Saving calls it
    // once the new file is in place and ignores a failure: nothing is lost.
    virtual bool SyncDirectory(const wxString& dir, wxString& problem) = 0;
};

// The real file system, through POSIX calls.
class PosixFileOps : public FileOps {
public:
    bool CreateTemp(const wxString& near, wxString& tempPath, Handle& handle, wxString& problem) override;
    bool Write(Handle handle, const uint8_t* data, size_t size, wxString& problem) override;
    bool Sync(Handle handle, wxString& problem) override;
    bool Close(Handle handle, wxString& problem) override;
    bool Rename(const wxString& from, const wxString& to, wxString& problem) override;
    Exchange ExchangeFiles(const wxString& a, const wxString& b, wxString& problem) override;
    bool Remove(const wxString& path, wxString& problem) override;
    bool SyncDirectory(const wxString& dir, wxString& problem) override;
};

// The file that path names once every symbolic link in its last part is
// followed, so that saving through a link writes the file it points to and
// leaves the link a link. A link to nothing gives the path it points to.
// False (with the reason) for a loop of links.
bool ResolveFileLinks(const wxString& path, wxString& resolved, wxString& problem);

// The operations in force: PosixFileOps unless a test installed others.
FileOps& GetFileOps();
// Installs ops (not owned; null restores the real file system) and returns
// the ones installed before, or null if those were the default.
FileOps* SetFileOps(FileOps* ops);
