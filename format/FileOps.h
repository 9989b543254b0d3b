#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>

#include <wx/string.h>

class wxFile;

// The file operations that saving goes through. Saving is only as safe as
// each of these steps, so tests replace them to make any one of them fail
// (running as root, permission bits alone never stop a write).
// Every operation returns false on failure and then sets problem to a short
// reason such as "No space left on device".
class FileOps {
public:
    // A file descriptor, or a Windows file handle.
    using Handle = intptr_t;

    // What an exchange of two names came to.
    enum class Exchange { Done, NotSupported, Failed };

    virtual ~FileOps() = default;

    // Creates a new, empty file in the directory of path, open for writing and
    // reading back, with the permissions of path when it exists. Where the
    // system can, the file has no name yet (tempPath is then empty) and
    // vanishes should the process end before Name gives it one; on Windows it
    // has its name but is marked to go when its handle closes, until Name.
    virtual bool CreateTemp(const wxString& path, wxString& tempPath, Handle& handle, wxString& problem) = 0;
    virtual bool Write(Handle handle, const uint8_t* data, size_t size, wxString& problem) = 0;
    // Reads up to size bytes at offset into data; got is 0 at the end.
    virtual bool Read(Handle handle, uint64_t offset, uint8_t* data, size_t size, size_t& got,
                      wxString& problem) = 0;
    // Flushes the file's data to the disk.
    virtual bool Sync(Handle handle, wxString& problem) = 0;
    // Gives the file from CreateTemp a lasting name in the directory of path,
    // where tempPath then names it; a name it already had stays. Saving calls it
    // once the file is complete, just before it takes the old one's place.
    // On POSIX systems, a SIGINT or SIGTERM that ends the process while a
    // temporary file has a name (from here, or from CreateTemp where files
    // cannot be unnamed) removes it first, until it is renamed or removed.
    virtual bool Name(Handle handle, const wxString& path, wxString& tempPath, wxString& problem) = 0;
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

// The real file system: through the Windows API with wide-character paths
// (format/WindowsFileOps.cpp), or through POSIX calls and Linux's where it has
// them (format/PosixFileOps.cpp). Windows cannot swap two files, so there
// ExchangeFiles always says NotSupported.
class SystemFileOps : public FileOps {
public:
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

protected:
    // Off, every temporary file is named from the start, as on a file system
    // without unnamed files; tests use it to reach that path. Windows files
    // always have a name, so there it changes nothing.
    void SetUnnamedTemps(bool allowed) { m_unnamedTemps = allowed; }

private:
    bool m_unnamedTemps = true;
};

// The file that path names once every symbolic link in its last part is
// followed, so that saving through a link writes the file it points to and
// leaves the link a link. A link to nothing gives the path it points to.
// False (with the reason) for a loop of links.
bool ResolveFileLinks(const wxString& path, wxString& resolved, wxString& problem);

// Opens path for reading only if it names a regular file (links followed).
// A folder, a named pipe, a device or a socket is refused before it is
// opened: opening a pipe waits for a writer that never comes, and opening a
// device can have effects of its own. On failure, problem says why in a few
// words ("it is a named pipe, not a file").
bool OpenRegularFile(const wxString& path, wxFile& file, wxString& problem);

// What stands at path instead of a regular file (links followed), in the
// words of OpenRegularFile ("it is a folder, not a file"); empty for a regular
// file or nothing at all. A file written there would replace a folder's, a
// pipe's or a device's name. Windows tells only folders apart without opening
// them; it refuses to rename a file over a device or a pipe anyway.
wxString WhyNotAFile(const wxString& path);

// What tells a file that changed from one that did not: its size and the time
// it was last written, in the system's own units (nanoseconds on POSIX
// systems, 100 ns on Windows), so that only the same build compares them.
struct FileStamp {
    uint64_t size = 0;
    int64_t modified = 0;
    bool operator==(const FileStamp& other) const { return size == other.size && modified == other.modified; }
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};
// The stamp of the regular file that path names, links followed, in one look
// at the file system; false for anything else or what cannot be looked at.
bool ReadFileStamp(const wxString& path, FileStamp& stamp);

// Whether stream writes to a terminal (a console on Windows).
bool IsTerminal(FILE* stream);

// Asks the system to back the bytes of a large buffer with huge pages; a hint
// that it may ignore.
void AdviseHugePages(uint8_t* data, size_t size);

// path as the file system spells it: the locale's bytes on POSIX systems,
// wide characters on Windows.
std::filesystem::path FileSystemPath(const wxString& path);

// A step on a new file through its handle: empty when done, otherwise why not.
using NewFileStep = std::function<wxString(FileOps& ops, FileOps::Handle handle)>;

// The steps every file written goes through before it takes the place of
// what stood at path: a temporary file beside path, filled, synced, checked
// (when check is given: it may read the file back), named and closed;
// removed again on any failure. Empty when done, temp then naming the new
// file for the caller to put in place; otherwise the failed step's problem.
wxString WriteNewFile(const wxString& path, const NewFileStep& fill, const NewFileStep& check, wxString& temp);

// Writes a whole file as a save is written: a new file (WriteNewFile), then
// renamed to path, so that a failed write leaves what stood there as it was.
// Empty when the bytes are in place; otherwise why not.
wxString WriteFileAtomically(const wxString& path, const void* data, size_t size);

// The operations in force: the system's unless a test installed others.
FileOps& GetFileOps();
// Installs ops (not owned; null restores the real file system) and returns
// the ones installed before, or null if those were the default.
FileOps* SetFileOps(FileOps* ops);
