#include "format/FileOps.h"

namespace {

FileOps* g_installed = nullptr;

}  // namespace

std::filesystem::path FileSystemPath(const wxString& path)
{
#ifdef __WINDOWS__
    return std::filesystem::path(path.ToStdWstring());
#else
    return std::filesystem::path(static_cast<const char*>(path.fn_str()));
#endif
}

FileOps& GetFileOps()
{
    static SystemFileOps system;
    return g_installed ? *g_installed : system;
}

FileOps* SetFileOps(FileOps* ops)
{
    FileOps* previous = g_installed;
    g_installed = ops;
    return previous;
}

wxString WriteFileAtomically(const wxString& path, const void* data, size_t size)
{
    FileOps& ops = GetFileOps();
    wxString temp, reason;
    FileOps::Handle handle = -1;
    if (!ops.CreateTemp(path, temp, handle, reason))
        return "cannot create a temporary file in its folder: " + reason;
    wxString problem;
    if (!ops.Write(handle, static_cast<const uint8_t*>(data), size, reason))
        problem = reason;
    else if (!ops.Sync(handle, reason))
        problem = reason;
    else if (!ops.Name(handle, path, temp, reason))
        problem = reason;
    if (!ops.Close(handle, reason) && problem.empty())
        problem = reason;
    if (problem.empty() && !ops.Rename(temp, path, reason))
        problem = reason;
    if (!problem.empty() && !temp.empty())
        ops.Remove(temp, reason);
    return problem;
}
