// kyrcard-tool entry: dispatches to the registered command.
#include "tools/kyrcard-tool/ToolCommand.h"

#include <cstdio>

namespace tool {

std::map<std::string, Command>& registry() {
    // Built on the first call, so even code that registers a command during static initialization
    // finds a constructed map.
    static std::map<std::string, Command> commands;
    return commands;
}

int usageError(const std::string& message) {
    std::fprintf(stderr, "kyrcard-tool: %s\n", message.c_str());
    return 2;
}

} // namespace tool

int main(int argc, char** argv) {
    auto& commands = tool::registry();
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::printf("usage:\n");
        for (const auto& [name, command] : commands)
            std::printf("  kyrcard-tool %s\n", command.usage.c_str());
        return 0;
    }
    // The argc test must come first, since argv[1] is null when no command is given.
    if (argc < 2 || commands.find(argv[1]) == commands.end()) {
        if (argc >= 2)
            std::fprintf(stderr, "kyrcard-tool: unknown command %s\n", argv[1]);
        std::fprintf(stderr, "usage:\n");
        for (const auto& [name, command] : commands)
            std::fprintf(stderr, "  kyrcard-tool %s\n", command.usage.c_str());
        return 2;
    }
    // Drops the program and command names: argc 4 yields two arguments, argc 2 an empty list.
    tool::Args args(argv + 2, argv + argc);
    // operator[] would insert an empty entry for an unknown name; the lookup above rules that out.
    return commands[argv[1]].run(args);
}
