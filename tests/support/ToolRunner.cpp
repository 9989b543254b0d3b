#include "support/ToolRunner.h"

#include <cstdlib>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/TestFiles.h"

namespace {

std::string ReadText(const wxString& path)
{
    const Bytes bytes = ReadAll(path);
    return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> Argv(const std::vector<wxString>& args)
{
    std::vector<std::string> argv = {KESTRIN_TOOL_PATH};
    for (const wxString& arg : args)
        argv.push_back(std::string(arg.utf8_str()));
    return argv;
}

}  // namespace

ToolResult RunToolOnTerminal(const std::vector<wxString>& args)
{
    std::vector<std::string> argv = Argv(args);
    std::vector<char*> pointers;
    for (std::string& arg : argv)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);

    ToolResult result;
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
        execv(pointers[0], pointers.data());
        _exit(127);
    }
    if (child < 0)
        return result;
    char buffer[4096];
    for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;)  // ends with EIO once the child is gone
        result.out.append(buffer, size_t(n));
    close(terminal);
    int status = 0;
    if (waitpid(child, &status, 0) == child && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

ToolResult RunTool(const std::vector<wxString>& args)
{
    TempDir dir;
    const std::string outPath(dir.File("out").utf8_str()), errPath(dir.File("err").utf8_str());
    std::vector<std::string> argv = Argv(args);
    std::vector<char*> pointers;
    for (std::string& arg : argv)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);

    ToolResult result;
    const pid_t child = fork();
    if (child == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
            _exit(127);
        execv(pointers[0], pointers.data());
        _exit(127);
    }
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    result.out = ReadText(dir.File("out"));
    result.err = ReadText(dir.File("err"));
    return result;
}
