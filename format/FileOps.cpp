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
