#include "format/FileOps.h"

namespace {

FileOps* g_installed = nullptr;

}  // namespace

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
