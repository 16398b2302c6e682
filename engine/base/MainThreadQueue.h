// The engine's one synchronised hand-off: work finished on another thread (HTTP, audio end
// notices, the radio's socket) is posted here and run on the main thread by the director each frame.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace kyr {

class MainThreadQueue final {
public:
    static MainThreadQueue* getInstance();
    // Any thread.
    void post(std::function<void()> task);
    // Main thread: runs everything posted so far, in posting order. Tasks posted while draining wait
    // for the next call. Returns the number of tasks run.
    size_t drain();
    [[nodiscard]] size_t pending() const;

private:
    mutable std::mutex mutex;
    std::vector<std::function<void()>> tasks;
};

} // namespace kyr
