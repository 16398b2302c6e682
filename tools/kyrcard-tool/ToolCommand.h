// The command registry of kyrcard-tool: each command file registers a name, a usage line and a
// function taking the arguments after the command name. Exit codes: 0 done, 1 failed, 2 bad usage.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tool {

using Args = std::vector<std::string>;
using Run = std::function<int(const Args&)>;

struct Command {
    std::string usage;
    Run run;
};

std::map<std::string, Command>& registry();

struct Register {
    Register(const std::string& name, const std::string& usage, Run run) {
        registry()[name] = Command{usage, std::move(run)};
    }
};

// Prints "kyrcard-tool: <message>" on stderr and returns 2, for bad arguments.
int usageError(const std::string& message);

} // namespace tool
