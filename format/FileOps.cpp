#include "format/FileOps.h"

#include <cerrno>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>

namespace {

// Enough tries that only a directory full of our own leftovers exhausts them.
constexpr int TempNameAttempts = 100;

FileOps* g_installed = nullptr;

wxString ErrnoText(int code)
{
    return wxString(std::strerror(code));
}

// A hidden name beside the target, so an interrupted save leaves nothing that
// looks like a saved game and a rename stays within one file system.
wxString TempCandidate(const wxString& near, std::mt19937& random)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    const wxFileName target(near);
    wxString suffix;
    for (int i = 0; i < 6; ++i)
        suffix += letters[random() % (sizeof letters - 1)];
    wxFileName temp(target.GetPath(), "." + target.GetFullName() + "." + suffix + ".tmp");
    return temp.GetFullPath();
}

}  // namespace

bool PosixFileOps::CreateTemp(const wxString& near, wxString& tempPath, Handle& handle, wxString& problem)
{
    std::mt19937 random(std::random_device{}());
    for (int attempt = 0; attempt < TempNameAttempts; ++attempt) {
        const wxString candidate = TempCandidate(near, random);
        const int fd = ::open(candidate.fn_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            problem = ErrnoText(errno);
            return false;
        }
        // The new file takes the place of the old one, so it keeps its permissions.
        struct stat original;
        if (::stat(near.fn_str(), &original) == 0)
            (void)::fchmod(fd, original.st_mode & 07777);
        tempPath = candidate;
        handle = fd;
        return true;
    }
    problem = "no unused temporary file name was found";
    return false;
}

bool PosixFileOps::Write(Handle handle, const uint8_t* data, size_t size, wxString& problem)
{
    while (size > 0) {
        const ssize_t written = ::write(handle, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            problem = ErrnoText(errno);
            return false;
        }
        if (written == 0) {
            problem = ErrnoText(ENOSPC);
            return false;
        }
        data += written;
        size -= size_t(written);
    }
    return true;
}

bool PosixFileOps::Sync(Handle handle, wxString& problem)
{
    if (::fsync(handle) == 0)
        return true;
    problem = ErrnoText(errno);
    return false;
}

bool PosixFileOps::Close(Handle handle, wxString& problem)
{
    // After a failed close the descriptor is gone all the same; retrying could
    // close another file's.
    if (::close(handle) == 0)
        return true;
    problem = ErrnoText(errno);
    return false;
}

bool PosixFileOps::Rename(const wxString& from, const wxString& to, wxString& problem)
{
    if (::rename(from.fn_str(), to.fn_str()) == 0)
        return true;
    problem = ErrnoText(errno);
    return false;
}

bool PosixFileOps::Remove(const wxString& path, wxString& problem)
{
    if (::unlink(path.fn_str()) == 0)
        return true;
    problem = ErrnoText(errno);
    return false;
}

bool PosixFileOps::SyncDirectory(const wxString& dir, wxString& problem)
{
    const int fd = ::open(dir.fn_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        problem = ErrnoText(errno);
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    if (!synced)
        problem = ErrnoText(errno);
    ::close(fd);
    return synced;
}

FileOps& GetFileOps()
{
    static PosixFileOps posix;
    return g_installed ? *g_installed : posix;
}

FileOps* SetFileOps(FileOps* ops)
{
    FileOps* previous = g_installed;
    g_installed = ops;
    return previous;
}
