#ifdef _WIN32

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "format/FileOps.h"

namespace {

// As many links in a row as Linux follows before it reports a loop, so both
// builds stop at the same place.
constexpr int MaxFollowedLinks = 40;
// Tries at a free random name before giving up, as mkstemp does.
constexpr int TempNameTries = 100;
// WriteFile and ReadFile take a DWORD; a gibibyte at a time stays well inside it.
constexpr size_t LargestTransfer = size_t(1) << 30;

// The reasons the Linux build gives for the failures both systems know, so a
// message reads the same on either; the system's own words for the rest.
wxString ErrorText(DWORD code)
{
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return "No such file or directory";
    case ERROR_ACCESS_DENIED:
        return "Permission denied";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return "No space left on device";
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return "File exists";
    case ERROR_WRITE_PROTECT:
        return "Read-only file system";
    case ERROR_CANT_RESOLVE_FILENAME:
        return "Too many levels of symbolic links";
    default:
        break;
    }
    wxString text = wxSysErrorMsgStr(code);
    text.Trim();
    if (text.EndsWith("."))
        text.RemoveLast();
    return text;
}

wxString LastErrorText()
{
    return ErrorText(::GetLastError());
}

HANDLE AsHandle(FileOps::Handle handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

// A hidden-looking name beside the target, as on Linux, so a rename stays on
// one volume.
wxString RandomTempName(const wxString& path)
{
    static const char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof Letters - 2);
    wxString unique;
    for (int i = 0; i < 6; ++i)
        unique += Letters[pick(random)];
    const wxFileName target(path);
    return wxFileName(target.GetPath(), "." + target.GetFullName() + "." + unique + ".tmp").GetFullPath();
}

// Marks the open file for removal when its last handle closes, as the end of
// the process closes it; false takes the mark away again.
bool SetRemovedOnClose(HANDLE file, bool removed)
{
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = removed;
    return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// The parts of REPARSE_DATA_BUFFER for a symbolic link (the compiler's headers
// have it only in the driver kit).
struct SymbolicLinkReparse {
    ULONG tag;
    USHORT dataLength;
    USHORT reserved;
    USHORT substituteNameOffset;
    USHORT substituteNameLength;
    USHORT printNameOffset;
    USHORT printNameLength;
    ULONG flags;
    WCHAR pathBuffer[1];
};
constexpr ULONG SymbolicLinkRelative = 1;

// Where the symbolic link at path points, as written in it; false when path is
// no symbolic link (another kind of reparse point counts as a file).
bool ReadSymbolicLink(const wxString& path, wxString& target)
{
    const DWORD attributes = ::GetFileAttributesW(path.wc_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    HANDLE link = ::CreateFileW(path.wc_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (link == INVALID_HANDLE_VALUE)
        return false;
    std::vector<BYTE> buffer(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
    DWORD got = 0;
    const bool read = ::DeviceIoControl(link, FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer.data(), DWORD(buffer.size()),
                                        &got, nullptr) != 0;
    ::CloseHandle(link);
    const auto* reparse = reinterpret_cast<const SymbolicLinkReparse*>(buffer.data());
    if (!read || got < offsetof(SymbolicLinkReparse, pathBuffer) || reparse->tag != IO_REPARSE_TAG_SYMLINK)
        return false;
    const size_t room = got - offsetof(SymbolicLinkReparse, pathBuffer);
    const bool printable = reparse->printNameLength > 0;
    const size_t offset = printable ? reparse->printNameOffset : reparse->substituteNameOffset;
    const size_t length = printable ? reparse->printNameLength : reparse->substituteNameLength;
    if (offset + length > room)
        return false;
    target = wxString(reparse->pathBuffer + offset / sizeof(WCHAR), length / sizeof(WCHAR));
    if (target.StartsWith("\\??\\"))
        target = target.Mid(4);
    if (reparse->flags & SymbolicLinkRelative) {
        const wxString dir = wxFileName(path).GetPath();
        if (!dir.empty())
            target = dir + "\\" + target;
    }
    return true;
}

wxString CannotRead(DWORD code)
{
    return wxString::Format("it cannot be read (%s)", ErrorText(code));
}

}  // namespace

bool SystemFileOps::CreateTemp(const wxString& path, wxString& tempPath, Handle& handle, wxString& problem)
{
    for (int tries = 0; tries < TempNameTries; ++tries) {
        const wxString name = RandomTempName(path);
        HANDLE file = ::CreateFileW(name.wc_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            if (::GetLastError() == ERROR_FILE_EXISTS)
                continue;
            problem = LastErrorText();
            return false;
        }
        // Windows has no file without a name, but one marked for removal goes
        // with its last handle, however the process ends. A file system
        // that cannot mark it leaves it an ordinary file.
        (void)SetRemovedOnClose(file, true);
        tempPath = name;
        handle = reinterpret_cast<Handle>(file);
        return true;
    }
    problem = ErrorText(ERROR_FILE_EXISTS);
    return false;
}

bool SystemFileOps::Write(Handle handle, const uint8_t* data, size_t size, wxString& problem)
{
    while (size > 0) {
        DWORD written = 0;
        if (!::WriteFile(AsHandle(handle), data, DWORD(std::min(size, LargestTransfer)), &written, nullptr)) {
            problem = LastErrorText();
            return false;
        }
        if (written == 0) {
            problem = ErrorText(ERROR_DISK_FULL);
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

bool SystemFileOps::Read(Handle handle, uint64_t offset, uint8_t* data, size_t size, size_t& got, wxString& problem)
{
    OVERLAPPED at{};
    at.Offset = DWORD(offset);
    at.OffsetHigh = DWORD(offset >> 32);
    DWORD read = 0;
    if (!::ReadFile(AsHandle(handle), data, DWORD(std::min(size, LargestTransfer)), &read, &at)) {
        if (::GetLastError() != ERROR_HANDLE_EOF) {
            problem = LastErrorText();
            return false;
        }
        read = 0;
    }
    got = read;
    return true;
}

bool SystemFileOps::Sync(Handle handle, wxString& problem)
{
    if (::FlushFileBuffers(AsHandle(handle)))
        return true;
    problem = LastErrorText();
    return false;
}

bool SystemFileOps::Name(Handle handle, const wxString& path, wxString& tempPath, wxString& problem)
{
    (void)path;
    (void)tempPath;  // named since CreateTemp
    if (SetRemovedOnClose(AsHandle(handle), false))
        return true;
    problem = LastErrorText();
    return false;
}

bool SystemFileOps::Close(Handle handle, wxString& problem)
{
    if (::CloseHandle(AsHandle(handle)))
        return true;
    problem = LastErrorText();
    return false;
}

bool SystemFileOps::Rename(const wxString& from, const wxString& to, wxString& problem)
{
    // Write-through: the move is on the disk when the call returns, which a
    // directory's flush gives elsewhere.
    if (::MoveFileExW(from.wc_str(), to.wc_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    problem = LastErrorText();
    return false;
}

FileOps::Exchange SystemFileOps::ExchangeFiles(const wxString& a, const wxString& b, wxString& problem)
{
    (void)a;
    (void)b;
    (void)problem;
    return Exchange::NotSupported;
}

bool SystemFileOps::Remove(const wxString& path, wxString& problem)
{
    if (::DeleteFileW(path.wc_str()))
        return true;
    problem = LastErrorText();
    return false;
}

bool SystemFileOps::SyncDirectory(const wxString& dir, wxString& problem)
{
    // Windows cannot open a folder to flush it; the moves were written through.
    (void)dir;
    (void)problem;
    return true;
}

bool ResolveFileLinks(const wxString& path, wxString& resolved, wxString& problem)
{
    wxString current = path;
    for (int followed = 0; followed <= MaxFollowedLinks; ++followed) {
        wxString target;
        if (!ReadSymbolicLink(current, target)) {
            resolved = current;
            return true;
        }
        current = target;
    }
    problem = ErrorText(ERROR_CANT_RESOLVE_FILENAME);
    return false;
}

wxString WhyNotAFile(const wxString& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.wc_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return "it is a folder, not a file";
    return wxString();
}

bool OpenRegularFile(const wxString& path, wxFile& file, wxString& problem)
{
    problem = WhyNotAFile(path);
    if (!problem.empty())
        return false;
    HANDLE handle = ::CreateFileW(path.wc_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        // A pipe whose one end another program holds.
        problem = code == ERROR_PIPE_BUSY ? wxString("it is a named pipe, not a file") : CannotRead(code);
        return false;
    }
    // Device names (NUL, COM1, CON) and pipes (\\.\pipe\...) open like files.
    switch (::GetFileType(handle)) {
    case FILE_TYPE_DISK:
        break;
    case FILE_TYPE_CHAR:
        problem = "it is a device, not a file";
        break;
    case FILE_TYPE_PIPE:
        problem = "it is a named pipe, not a file";
        break;
    default:
        problem = "it is not a regular file";
        break;
    }
    const int fd = problem.empty() ? ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY) : -1;
    if (fd < 0) {
        if (problem.empty())
            problem = CannotRead(ERROR_TOO_MANY_OPEN_FILES);
        ::CloseHandle(handle);
        return false;
    }
    file.Attach(fd);
    return true;
}

bool ReadFileStamp(const wxString& path, FileStamp& stamp)
{
    WIN32_FILE_ATTRIBUTE_DATA info;
    if (!::GetFileAttributesExW(path.wc_str(), GetFileExInfoStandard, &info)
        || (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)))
        return false;
    // For a link the attributes are the link's own: its target's come with a handle.
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        HANDLE handle = ::CreateFileW(path.wc_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return false;
        BY_HANDLE_FILE_INFORMATION target;
        const bool got = ::GetFileInformationByHandle(handle, &target) != 0;
        ::CloseHandle(handle);
        if (!got || (target.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            return false;
        info.nFileSizeHigh = target.nFileSizeHigh;
        info.nFileSizeLow = target.nFileSizeLow;
        info.ftLastWriteTime = target.ftLastWriteTime;
    }
    stamp.size = uint64_t(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
    stamp.modified = int64_t(uint64_t(info.ftLastWriteTime.dwHighDateTime) << 32 | info.ftLastWriteTime.dwLowDateTime);
    return true;
}

bool IsTerminal(FILE* stream)
{
    // A console, not merely a character device: NUL is one too.
    DWORD mode = 0;
    const intptr_t handle = ::_get_osfhandle(::_fileno(stream));
    return handle != -1 && ::GetConsoleMode(reinterpret_cast<HANDLE>(handle), &mode) != 0;
}

void AdviseHugePages(uint8_t* data, size_t size)
{
    // Large pages on Windows need a privilege players do not have.
    (void)data;
    (void)size;
}

#endif  // _WIN32
