/*
 * Puts file writing behind a replaceable set of operations and builds saving by rename on top of
 * them. GetFileOps picks the installed operations or else the system's; WriteNewFile drives them
 * from creating a temporary file to closing it, and WriteFileAtomically then renames the result
 * over the target. An empty problem string means go on, and the first step to fill it decides what
 * the caller is told.
 */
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

wxString WriteNewFile(const wxString& path, const NewFileStep& fill, const NewFileStep& check, wxString& temp)
{
    FileOps& ops = GetFileOps();
    wxString reason;
    FileOps::Handle handle = -1;
    temp.clear();
    if (!ops.CreateTemp(path, temp, handle, reason))
        return wxString::Format("cannot create a temporary file in its folder (%s)", reason);
    wxString problem = fill(ops, handle);
    if (problem.empty() && !ops.Sync(handle, reason))
        problem = wxString::Format("cannot flush the new file to the disk (%s)", reason);
    if (problem.empty() && check)
        problem = check(ops, handle);
    if (problem.empty() && !ops.Name(handle, path, temp, reason))
        problem = wxString::Format("cannot give the new file a name in its folder (%s)", reason);
    // Close runs even after an earlier step failed, because the handle has been open since
    // CreateTemp; its own reason counts only when nothing failed before it.
    if (!ops.Close(handle, reason) && problem.empty())
        problem = wxString::Format("cannot close the new file (%s)", reason);
    // An empty temp means the file never got a name, so there is nothing to remove.
    if (!problem.empty() && !temp.empty())
        ops.Remove(temp, reason);
    return problem;
}

wxString WriteFileAtomically(const wxString& path, const void* data, size_t size)
{
    wxString temp;
    wxString problem = WriteNewFile(
        path,
        [data, size](FileOps& ops, FileOps::Handle handle) {
            wxString reason;
            return ops.Write(handle, static_cast<const uint8_t*>(data), size, reason) ? wxString() : reason;
        },
        nullptr, temp);
    if (!problem.empty())
        return problem;
    FileOps& ops = GetFileOps();
    if (!ops.Rename(temp, path, problem)) {
        wxString ignored;  // the rename's reason is the one to tell
        ops.Remove(temp, ignored);
    }
    return problem;
}
