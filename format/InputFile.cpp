/*
 * Checks what a path names before opening it, then checks the open descriptor again, as the name
 * may lead elsewhere by then. A refusal leaves its reason in problem and file untouched. On
 * success the wxFile takes over the descriptor and closes it.
 */
#include "format/InputFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/file.h>

namespace {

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
        // A mode that is still regular here means fstat itself failed, so errno has the reason; it
        // is read before close, which may overwrite it.
        problem = S_ISREG(info.st_mode) ? CannotRead(errno) : NotAFile(info.st_mode);
        ::close(fd);
        return false;
    }
    // Not waiting was wanted for the open alone, so later reads go without the flag.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    file.Attach(fd);
    return true;
}
