#include "format/FileOps.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <wx/filename.h>

namespace {

// As many links in a row as Linux follows before it reports a loop.
constexpr int MaxFollowedLinks = 40;

#if defined(__linux__) && defined(SYS_renameat2)
#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif
#define KESTRIN_HAVE_EXCHANGE 1
#endif

FileOps* g_installed = nullptr;

wxString ErrnoText(int code)
{
    return wxString(std::strerror(code));
}

constexpr char TempSuffix[] = ".tmp";

// The permissions a new file gets from open(..., 0666).
mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

// A hidden name beside the target, so an interrupted save leaves nothing that
// looks like a saved game and a rename stays within one file system.
bool PosixFileOps::CreateTemp(const wxString& near, wxString& tempPath, Handle& handle, wxString& problem)
{
    const wxFileName target(near);
    const wxString pattern =
        wxFileName(target.GetPath(), "." + target.GetFullName() + ".XXXXXX" + TempSuffix).GetFullPath();
    const wxScopedCharBuffer encoded = pattern.fn_str();
    std::vector<char> name(encoded.data(), encoded.data() + encoded.length() + 1);  // mkostemps fills in the Xs
    const int fd = ::mkostemps(name.data(), int(sizeof TempSuffix - 1), O_CLOEXEC);
    if (fd < 0) {
        problem = ErrnoText(errno);
        return false;
    }
    // The new file takes the place of the old one, so it keeps its permissions;
    // without one it gets those of any new file, not mkostemps' 0600.
    struct stat original;
    (void)::fchmod(fd, ::stat(near.fn_str(), &original) == 0 ? original.st_mode & 07777 : NewFileMode());
    tempPath = wxString(name.data(), *wxConvFileName);
    handle = fd;
    return true;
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

FileOps::Exchange PosixFileOps::ExchangeFiles(const wxString& a, const wxString& b, wxString& problem)
{
#ifdef KESTRIN_HAVE_EXCHANGE
    // Through syscall, so a C library older than the kernel does not matter.
    if (::syscall(SYS_renameat2, AT_FDCWD, static_cast<const char*>(a.fn_str()), AT_FDCWD,
                  static_cast<const char*>(b.fn_str()), RENAME_EXCHANGE) == 0)
        return Exchange::Done;
    const int code = errno;
    // An old kernel, or a file system that cannot swap (some network and
    // FUSE ones), says so with one of these; nothing has changed then.
    if (code == ENOSYS || code == EINVAL || code == EOPNOTSUPP || code == EXDEV)
        return Exchange::NotSupported;
    problem = ErrnoText(code);
    return Exchange::Failed;
#else
    (void)a;
    (void)b;
    (void)problem;
    return Exchange::NotSupported;
#endif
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

bool ResolveFileLinks(const wxString& path, wxString& resolved, wxString& problem)
{
    wxString current = path;
    for (int followed = 0; followed <= MaxFollowedLinks; ++followed) {
        struct stat info;
        if (::lstat(current.fn_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            resolved = current;
            return true;
        }
        char target[PATH_MAX];
        const ssize_t length = ::readlink(current.fn_str(), target, sizeof target);
        if (length < 0 || size_t(length) >= sizeof target) {
            problem = ErrnoText(length < 0 ? errno : ENAMETOOLONG);
            return false;
        }
        const wxString next(target, *wxConvFileName, size_t(length));
        const wxString dir = wxFileName(current).GetPath();
        // A relative link counts from the folder that holds it.
        current = next.StartsWith("/") || dir.empty() ? next : dir + "/" + next;
    }
    problem = ErrnoText(ELOOP);
    return false;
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
