/*
 * Loads a library by trying its names in order and looks up functions in it by name. open returns
 * an object only once dlopen has succeeded, so symbol can rely on a valid handle. Failures of
 * either step are logged and come back as null, leaving the caller to do without the library.
 */
#include "engine/base/SharedLibrary.h"

#include "engine/base/Log.h"

#include <dlfcn.h>

namespace kyr {

SharedLibrary::SharedLibrary(void* handle, std::string name, std::string what)
    : handle(handle), name(std::move(name)), what(std::move(what)) {}

std::unique_ptr<SharedLibrary> SharedLibrary::open(const char* what, std::initializer_list<const char*> names) {
    std::string reasons;
    for (const char* soname : names) {
        // Local binding: nothing else in the process resolves symbols through these libraries.
        if (void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL))
            return std::unique_ptr<SharedLibrary>(new SharedLibrary(handle, soname, what));
        // dlerror describes only the latest failure, so it is read before the next name is tried.
        const char* error = dlerror();
        if (!reasons.empty())
            reasons += "; ";
        reasons += error ? error : soname;
    }
    log("%s cannot be loaded: %s", what, reasons.c_str());
    return nullptr;
}

void* SharedLibrary::symbol(const char* symbolName) const {
    dlerror();
    void* found = dlsym(handle, symbolName);
    if (!found)
        log("%s (%s) has no %s", what.c_str(), name.c_str(), symbolName);
    return found;
}

} // namespace kyr
