// The program cache.
#include "engine/renderer/GLProgramCache.h"

#include "engine/renderer/GLProgram.h"

namespace kyr {

// Keeps one reference to each program under its name and hands out plain pointers, so a caller
// that outlives the entry needs its own retain. The built-in program is compiled the first time
// its name is asked for; any other name must have been added before.
GLProgramCache* GLProgramCache::getInstance() {
    static GLProgramCache cache;
    return &cache;
}

GLProgram* GLProgramCache::getGLProgram(const std::string& name) {
    if (auto it = programs.find(name); it != programs.end())
        return it->second;
    if (name == GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP) {
        GLProgram* program = GLProgram::createWithByteArrays(GLProgram::POSITION_TEXTURE_COLOR_NO_MVP_VERT,
                                                             GLProgram::POSITION_TEXTURE_COLOR_FRAG);
        // A failed build is not stored, so the next request compiles again.
        if (program)
            addGLProgram(program, name);
        return program;
    }
    return nullptr;
}

void GLProgramCache::prepareBuiltins() {
    (void)getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& name) {
    if (!program)
        return;
    // Retained before the old entry is released: adding the same program under its own name again
    // could otherwise destroy it in between.
    program->retain();
    removeGLProgram(name);
    programs[name] = program;
}

void GLProgramCache::removeGLProgram(const std::string& name) {
    if (auto it = programs.find(name); it != programs.end()) {
        it->second->release();
        programs.erase(it);
    }
}

void GLProgramCache::removeAll() {
    for (auto& [name, program] : programs)
        program->release();
    programs.clear();
}

} // namespace kyr
