// A shared library opened at run time (dlopen) and the functions taken from it. The engine loads the libraries
// that the launch does not need (the sound mixer, the HTTP client's) only when their first user asks, so that the
// game starts without mapping and relocating them and their dependencies.
#pragma once

#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>

namespace kyr {

class SharedLibrary final {
public:
    // Opens the first of `names` (sonames) that loads. A failure is logged once, with the loader's reason,
    // under `what` (the library as the player would name it); nullptr then.
    static std::unique_ptr<SharedLibrary> open(const char* what, std::initializer_list<const char*> names);
    // The library stays loaded for the rest of the process: its threads and exit handlers may outlive any owner.
    ~SharedLibrary() = default;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Sets `function` to the library's symbol `name`; false (logged) when the library has no such symbol.
    template <typename Function> bool bind(Function*& function, const char* name) {
        function = reinterpret_cast<Function*>(symbol(name));
        return function != nullptr;
    }
    [[nodiscard]] const std::string& getName() const { return name; }

    // A table of a library's functions, loaded once from any thread: the library is opened and
    // `Table::bindAll(SharedLibrary&)` takes every function. nullptr (logged) when anything is missing; the
    // library then stays unused. One table per type, alive until the process ends.
    template <typename Table>
    static const Table* loadTable(const char* what, std::initializer_list<const char*> names) {
        static Table table;
        static const Table* loaded = nullptr;
        static std::once_flag once;
        std::call_once(once, [&] {
            static std::unique_ptr<SharedLibrary> library = open(what, names);
            if (library && table.bindAll(*library))
                loaded = &table;
        });
        return loaded;
    }

private:
    SharedLibrary(void* handle, std::string name, std::string what);
    void* symbol(const char* symbolName) const;

    void* handle = nullptr;
    std::string name;
    std::string what;
};

} // namespace kyr
