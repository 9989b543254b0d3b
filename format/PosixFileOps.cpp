#ifndef _WIN32

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <wx/file.h>
#include <wx/filename.h>

#include "format/FileOps.h"

namespace {

// As many links in a row as Linux follows before it reports a loop.
constexpr int MaxFollowedLinks = 40;

#if defined(__linux__) && defined(SYS_renameat2)
#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif
#define KESTRIN_HAVE_EXCHANGE 1
#endif

wxString ErrnoText(int code)
{
    return wxString(std::strerror(code));
}

constexpr char TempSuffix[] = ".tmp";
// Tries at a free random name before giving up, as mkstemp does.
constexpr int TempNameTries = 100;

// The permissions a new file gets from open(..., 0666).
mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A hidden name beside the target, so an interrupted save leaves nothing that
// looks like a saved game and a rename stays within one file system.
wxString TempPattern(const wxString& path)
{
    const wxFileName target(path);
    return wxFileName(target.GetPath(), "." + target.GetFullName() + ".XXXXXX" + TempSuffix).GetFullPath();
}

wxString DirectoryOf(const wxString& path)
{
    const wxString dir = wxFileName(path).GetPath();
    return dir.empty() ? wxString(".") : dir;
}

// The named temporary files that a SIGINT or SIGTERM removes before the
// process ends. Fixed slots, since the handler may neither allocate nor lock;
// a save uses one at a time. Once exchanged with the game's file, a temporary
// name holds the previous file: the handler swaps them back first, so the
// save is undone as if it had stopped before, and the player's file is never
// what it removes.
enum PendingState : int { Free, Temporary, Exchanged };
struct PendingTemp {
    std::atomic<int> state{Free};
    char path[PATH_MAX] = {};
    char exchangedWith[PATH_MAX] = {};
};
PendingTemp g_pending[8];
const int CleanedSignals[] = {SIGINT, SIGTERM};

extern "C" void RemovePendingTemps(int signal)
{
    for (PendingTemp& temp : g_pending) {
        const int state = temp.state.load();
#ifdef KESTRIN_HAVE_EXCHANGE
        if (state == Exchanged
            && ::syscall(SYS_renameat2, AT_FDCWD, temp.path, AT_FDCWD, temp.exchangedWith, RENAME_EXCHANGE) != 0)
            continue;
#endif
        if (state != Free)
            ::unlink(temp.path);
    }
    // Then the signal does what it would have done without us.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Only where the signal would end the process at once: a program that
// ignores it or handles it itself goes on, and so does its save.
void InstallCleanupOnce()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (int signal : CleanedSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO)
            || current.sa_handler != SIG_DFL)
            continue;
        struct sigaction cleanup {};
        cleanup.sa_handler = RemovePendingTemps;
        sigemptyset(&cleanup.sa_mask);
        for (int other : CleanedSignals)
            sigaddset(&cleanup.sa_mask, other);
        ::sigaction(signal, &cleanup, nullptr);
    }
}

// Holds SIGINT and SIGTERM back while a file gets or loses a name and its
// slot follows, so the handler never sees one without the other.
class SignalsHeld {
public:
    SignalsHeld()
    {
        sigset_t held;
        sigemptyset(&held);
        for (int signal : CleanedSignals)
            sigaddset(&held, signal);
        ::pthread_sigmask(SIG_BLOCK, &held, &m_previous);
    }
    ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t m_previous;
};

// A slot left taken by a save that could not remove its file is given up
// once that file is gone.
void AddPending(const char* path)
{
    InstallCleanupOnce();
    if (std::strlen(path) >= sizeof g_pending[0].path)
        return;
    for (PendingTemp& temp : g_pending) {
        const int state = temp.state.load();
        if (state == Free || (state == Temporary && ::access(temp.path, F_OK) != 0)) {
            temp.state.store(Free);
            std::strcpy(temp.path, path);
            temp.state.store(Temporary);
            return;
        }
    }
}

PendingTemp* FindPending(const char* path)
{
    for (PendingTemp& temp : g_pending)
        if (temp.state.load() != Free && std::strcmp(temp.path, path) == 0)
            return &temp;
    return nullptr;
}

void DropPending(const char* path)
{
    if (PendingTemp* temp = FindPending(path))
        temp->state.store(Free);
}

// After an exchange of a with b: a temporary file exchanged with b holds the
// previous file now, and one exchanged back holds the new file again. An
// exchange back that failed leaves the previous file under a for good.
void NoteExchange(const char* a, const char* b, FileOps::Exchange outcome)
{
    PendingTemp* temp = FindPending(a);
    if (!temp)
        return;
    if (temp->state.load() == Temporary && outcome == FileOps::Exchange::Done
        && std::strlen(b) < sizeof temp->exchangedWith) {
        std::strcpy(temp->exchangedWith, b);
        temp->state.store(Exchanged);
    } else if (temp->state.load() == Exchanged) {
        temp->state.store(outcome == FileOps::Exchange::Done ? Temporary : Free);
    }
}

// The pattern with its Xs replaced by random letters and digits.
std::vector<char> RandomName(const wxString& pattern)
{
    static const char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937 random{std::random_device{}()};
    const wxScopedCharBuffer encoded = pattern.fn_str();
    std::vector<char> name(encoded.data(), encoded.data() + encoded.length() + 1);
    const size_t xs = name.size() - 1 - (sizeof TempSuffix - 1) - 6;
    std::uniform_int_distribution<size_t> pick(0, sizeof Letters - 2);
    for (size_t i = xs; i < xs + 6; ++i)
        name[i] = Letters[pick(random)];
    return name;
}

// A file without a name in dir, where the kernel and the file system have
// O_TMPFILE; -1 elsewhere.
int CreateUnnamed(const wxString& dir)
{
#ifdef O_TMPFILE
    return ::open(dir.fn_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#else
    (void)dir;
    return -1;
#endif
}

int CreateNamed(const wxString& path, std::vector<char>& name)
{
    const wxString pattern = TempPattern(path);
    const wxScopedCharBuffer encoded = pattern.fn_str();
    name.assign(encoded.data(), encoded.data() + encoded.length() + 1);  // mkostemps fills in the Xs
    return ::mkostemps(name.data(), int(sizeof TempSuffix - 1), O_CLOEXEC);
}

// Links the unnamed file open as fd under name. Through /proc, as any user
// may; AT_EMPTY_PATH needs a privilege.
bool LinkUnnamed(int fd, const char* name)
{
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0)
        return true;
#ifdef AT_EMPTY_PATH
    if (errno == ENOENT && ::linkat(fd, "", AT_FDCWD, name, AT_EMPTY_PATH) == 0)
        return true;
#endif
    return false;
}

wxString NotAFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return "it is a folder, not a file";
    if (S_ISFIFO(mode))
        return "it is a named pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "it is a device, not a file";
    if (S_ISSOCK(mode))
        return "it is a socket, not a file";
    return "it is not a regular file";
}

wxString CannotRead(int code)
{
    return wxString::Format("it cannot be read (%s)", std::strerror(code));
}

}  // namespace

bool SystemFileOps::CreateTemp(const wxString& path, wxString& tempPath, Handle& handle, wxString& problem)
{
    int fd = m_unnamedTemps ? CreateUnnamed(DirectoryOf(path)) : -1;
    tempPath.clear();
    if (fd < 0) {
        // Named from the start, so it is one the signals must remove.
        const SignalsHeld held;
        std::vector<char> name;
        fd = CreateNamed(path, name);
        if (fd < 0) {
            problem = ErrnoText(errno);
            return false;
        }
        AddPending(name.data());
        tempPath = wxString(name.data(), *wxConvFileName);
    }
    // The new file takes the place of the old one, so it keeps its permissions;
    // without one it gets those of any new file, not mkostemps' 0600.
    struct stat original;
    (void)::fchmod(fd, ::stat(path.fn_str(), &original) == 0 ? original.st_mode & 07777 : NewFileMode());
    handle = fd;
    return true;
}

bool SystemFileOps::Write(Handle handle, const uint8_t* data, size_t size, wxString& problem)
{
    while (size > 0) {
        const ssize_t written = ::write(int(handle), data, size);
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

bool SystemFileOps::Read(Handle handle, uint64_t offset, uint8_t* data, size_t size, size_t& got, wxString& problem)
{
    for (;;) {
        const ssize_t read = ::pread(int(handle), data, size, off_t(offset));
        if (read >= 0) {
            got = size_t(read);
            return true;
        }
        if (errno != EINTR) {
            problem = ErrnoText(errno);
            return false;
        }
    }
}

bool SystemFileOps::Sync(Handle handle, wxString& problem)
{
    if (::fsync(int(handle)) == 0)
        return true;
    problem = ErrnoText(errno);
    return false;
}

bool SystemFileOps::Name(Handle handle, const wxString& path, wxString& tempPath, wxString& problem)
{
    struct stat info;
    if (::fstat(int(handle), &info) != 0) {
        problem = ErrnoText(errno);
        return false;
    }
    if (info.st_nlink > 0)
        return true;
    const wxString pattern = TempPattern(path);
    for (int tries = 0; tries < TempNameTries; ++tries) {
        const std::vector<char> name = RandomName(pattern);
        const SignalsHeld held;
        if (LinkUnnamed(int(handle), name.data())) {
            AddPending(name.data());
            tempPath = wxString(name.data(), *wxConvFileName);
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    problem = ErrnoText(errno);
    return false;
}

bool SystemFileOps::Close(Handle handle, wxString& problem)
{
    // After a failed close the descriptor is gone all the same; retrying could
    // close another file's.
    if (::close(int(handle)) == 0)
        return true;
    problem = ErrnoText(errno);
    return false;
}

bool SystemFileOps::Rename(const wxString& from, const wxString& to, wxString& problem)
{
    const wxScopedCharBuffer source = from.fn_str();
    const SignalsHeld held;
    if (::rename(source, to.fn_str()) == 0) {
        DropPending(source);
        return true;
    }
    problem = ErrnoText(errno);
    return false;
}

FileOps::Exchange SystemFileOps::ExchangeFiles(const wxString& a, const wxString& b, wxString& problem)
{
#ifdef KESTRIN_HAVE_EXCHANGE
    const wxScopedCharBuffer first = a.fn_str(), second = b.fn_str();
    const SignalsHeld held;
    // Through syscall, so a C library older than the kernel does not matter.
    if (::syscall(SYS_renameat2, AT_FDCWD, first.data(), AT_FDCWD, second.data(), RENAME_EXCHANGE) == 0) {
        NoteExchange(first, second, Exchange::Done);
        return Exchange::Done;
    }
    const int code = errno;
    // An old kernel, or a file system that cannot swap (some network and
    // FUSE ones), says so with one of these; nothing has changed then.
    const Exchange outcome =
        code == ENOSYS || code == EINVAL || code == EOPNOTSUPP || code == EXDEV ? Exchange::NotSupported
                                                                                : Exchange::Failed;
    NoteExchange(first, second, outcome);
    if (outcome == Exchange::Failed)
        problem = ErrnoText(code);
    return outcome;
#else
    (void)a;
    (void)b;
    (void)problem;
    return Exchange::NotSupported;
#endif
}

bool SystemFileOps::Remove(const wxString& path, wxString& problem)
{
    const wxScopedCharBuffer name = path.fn_str();
    const SignalsHeld held;
    if (::unlink(name) == 0) {
        DropPending(name);
        return true;
    }
    problem = ErrnoText(errno);
    return false;
}

bool SystemFileOps::SyncDirectory(const wxString& dir, wxString& problem)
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

bool OpenRegularFile(const wxString& path, wxFile& file, wxString& problem)
{
    struct stat info;
    if (::stat(path.fn_str(), &info) != 0) {
        problem = CannotRead(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        problem = NotAFile(info.st_mode);
        return false;
    }
    // Should the name have been swapped for a pipe since, this open does not
    // wait, and the check on the open file below refuses it.
    const int fd = ::open(path.fn_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problem = CannotRead(errno);
        return false;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        problem = S_ISREG(info.st_mode) ? CannotRead(errno) : NotAFile(info.st_mode);
        ::close(fd);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    file.Attach(fd);
    return true;
}

wxString WhyNotAFile(const wxString& path)
{
    struct stat info;
    if (::stat(path.fn_str(), &info) != 0 || S_ISREG(info.st_mode))
        return wxString();
    return NotAFile(info.st_mode);
}

bool ReadFileStamp(const wxString& path, FileStamp& stamp)
{
    struct stat info;
    if (::stat(path.fn_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    stamp.size = uint64_t(info.st_size);
    stamp.modified = int64_t(info.st_mtim.tv_sec) * 1000000000 + int64_t(info.st_mtim.tv_nsec);
    return true;
}

bool IsTerminal(FILE* stream)
{
    return ::isatty(::fileno(stream)) == 1;
}

void AdviseHugePages(uint8_t* data, size_t size)
{
#ifdef MADV_HUGEPAGE
    // Only whole pages of our own allocation; the advice is a hint and may be refused.
    const uintptr_t page = uintptr_t(::sysconf(_SC_PAGESIZE));
    const uintptr_t begin = (uintptr_t(data) + page - 1) & ~(page - 1);
    const uintptr_t end = (uintptr_t(data) + size) & ~(page - 1);
    if (end > begin)
        (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

#endif  // _WIN32
