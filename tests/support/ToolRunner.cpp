/*
 * Runs the tool as a child process and brings back its exit code and output. RunTool goes through
 * RunToolIn, which sends stdout and stderr to files in a TempDir, waits for the child and then
 * reads them; a file, unlike a pipe, cannot fill up and block a child that nobody reads from yet.
 * RunToolOnTerminal reads a pseudo-terminal while the child runs. exitCode stays -1 when no child
 * could be started and, outside Windows, when a signal ended it.
 */
#include "support/ToolRunner.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "support/TestFiles.h"

namespace {

std::string ReadText(const wxString& path)
{
    const Bytes bytes = ReadAll(path);
    return std::string(bytes.begin(), bytes.end());
}

#ifdef _WIN32

// One argument as the C runtime's parser of the command line reads it back.
std::wstring Quote(const std::wstring& arg)
{
    // Backslashes are held back until the next character is known, since they are special only
    // before a quote. In a\b the one stays single; in a\"b it becomes three, two for itself and
    // one for the quote.
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    // The closing quote follows these, so they are doubled: an argument ending in one backslash
    // gets two, and the quote still ends it.
    quoted.append(2 * backslashes, L'\\');
    return quoted + L"\"";
}

// The child can use a handle only if it is marked inheritable, which the TRUE does. The caller
// closes the handle, or gets INVALID_HANDLE_VALUE when the open failed.
HANDLE Inheritable(const wxString& path, DWORD access, DWORD creation)
{
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    return CreateFileW(path.wc_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, creation,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

#else

// The tool and its arguments as execv takes them.
class ToolArgv {
public:
    explicit ToolArgv(const std::vector<wxString>& args) : m_strings{KESTRIN_TOOL_PATH}
    {
        for (const wxString& arg : args)
            m_strings.push_back(std::string(arg.utf8_str()));
        // Pointers are taken only once every string is in place: a growing vector moves its
        // strings, and short ones keep their characters inside the object.
        for (std::string& arg : m_strings)
            m_pointers.push_back(arg.data());
        m_pointers.push_back(nullptr);
    }
    // A copy's pointers would still lead into the strings of the object it was copied from.
    ToolArgv(const ToolArgv&) = delete;
    ToolArgv& operator=(const ToolArgv&) = delete;

    const char* Path() const { return m_pointers[0]; }
    char* const* Get() const { return m_pointers.data(); }

private:
    std::vector<std::string> m_strings;
    std::vector<char*> m_pointers;  // into m_strings, which never grows again
};

#endif

}  // namespace

#ifndef _WIN32

ToolResult RunToolOnTerminal(const std::vector<wxString>& args)
{
    // Built before the fork, so that the child has nothing left to allocate.
    const ToolArgv argv(args);

    ToolResult result;
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
        execv(argv.Path(), argv.Get());
        // Reached only when execv failed. _exit skips the exit handlers and the buffered output
        // that the child copied from the test process.
        _exit(127);
    }
    if (child < 0)
        return result;
    char buffer[4096];
    // Reading comes before waitpid, because a child that fills the terminal's buffer waits until
    // someone empties it.
    for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;)  // ends with EIO once the child is gone
        result.out.append(buffer, size_t(n));
    close(terminal);
    int status = 0;
    if (waitpid(child, &status, 0) == child && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

#endif

#ifdef _WIN32

ToolResult RunToolIn(const wxString& workDir, const std::vector<wxString>& args)
{
    TempDir dir;
    std::wstring command = Quote(wxString(KESTRIN_TOOL_PATH).ToStdWstring());
    for (const wxString& arg : args)
        command += L" " + Quote(arg.ToStdWstring());
    HANDLE in = Inheritable("NUL", GENERIC_READ, OPEN_EXISTING);
    HANDLE out = Inheritable(dir.File("out"), GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE err = Inheritable(dir.File("err"), GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    ToolResult result;
    // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
    // constant.
    if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       workDir.empty() ? nullptr : workDir.wc_str(), &startup, &process)) {
        DWORD status = 0;
        if (WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0
            && GetExitCodeProcess(process.hProcess, &status))
            result.exitCode = int(status);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    // The test's own handles are closed whether or not the process started, and before TempDir
    // removes the files.
    for (HANDLE handle : {in, out, err})
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    result.out = ReadText(dir.File("out"));
    result.err = ReadText(dir.File("err"));
    return result;
}

#else

ToolResult RunToolIn(const wxString& workDir, const std::vector<wxString>& args)
{
    TempDir dir;
    const std::string workPath(workDir.utf8_str());
    const std::string outPath(dir.File("out").utf8_str()), errPath(dir.File("err").utf8_str());
    const ToolArgv argv(args);

    ToolResult result;
    const pid_t child = fork();
    if (child == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
            _exit(127);
        // An empty workDir, as RunTool passes, leaves the child in the test's own directory.
        if (!workPath.empty() && chdir(workPath.c_str()) != 0)
            _exit(127);
        execv(argv.Path(), argv.Get());
        _exit(127);
    }
    int status = 0;
    // A failed fork gives -1, which waitpid would take as a request to wait for any child.
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    result.out = ReadText(dir.File("out"));
    result.err = ReadText(dir.File("err"));
    return result;
}

#endif

ToolResult RunTool(const std::vector<wxString>& args)
{
    return RunToolIn(wxString(), args);
}
