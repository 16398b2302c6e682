// Runs kyrcard-tool from the build's bin folder (KYR_BIN_DIR) as a separate process, as a user would.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

struct ToolRun {
    int status; // the exit code, -1 when the tool did not exit normally
    std::string out;
};

// Single-quoted for the shell.
inline std::string shellQuote(const std::string& arg) {
    std::string quoted = "'";
    for (char c : arg)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// `out` is the standard output, with the standard error after it when withErrors (else it is dropped).
inline ToolRun runTool(const std::vector<std::string>& args, bool withErrors = false) {
    const char* bin = std::getenv("KYR_BIN_DIR");
    std::string command = shellQuote(std::string(bin ? bin : "bin") + "/kyrcard-tool");
    for (const std::string& arg : args)
        command += " " + shellQuote(arg);
    command += withErrors ? " 2>&1" : " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ToolRun run{-1, {}};
    if (!pipe)
        return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        run.out.append(buffer, n);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
