#pragma once

#include <string>
#include <vector>

// Runs kestrin-tool with the arguments, as a user would from a shell.
struct ToolResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};
ToolResult RunTool(const std::vector<std::string>& args);
