// Shader programs by name, with the engine's built-in programs.
#pragma once

#include <map>
#include <string>

namespace kyr {

class GLProgram;

// Retains the programs it holds. The built-ins are made on first request (a GL context must exist).
class GLProgramCache final {
public:
    static GLProgramCache* getInstance();

    // Null when there is no program of that name.
    [[nodiscard]] GLProgram* getGLProgram(const std::string& name);
    // Compiles the built-in programs now rather than in the first frame that draws (a GL context must be current).
    void prepareBuiltins();
    void addGLProgram(GLProgram* program, const std::string& name);
    void removeGLProgram(const std::string& name);
    // Drops every program (the GL context is being replaced); built-ins come back on the next request.
    void removeAll();

private:
    std::map<std::string, GLProgram*> programs;
};

} // namespace kyr
