// Main-thread hand-off queue.
#include "engine/base/MainThreadQueue.h"

namespace kyr {

MainThreadQueue* MainThreadQueue::getInstance() {
    static MainThreadQueue queue;
    return &queue;
}

void MainThreadQueue::post(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(mutex);
    tasks.push_back(std::move(task));
}

size_t MainThreadQueue::drain() {
    std::vector<std::function<void()>> running;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Taking the whole list lets the tasks run without the lock, so a task may call post
        // without deadlock and without disturbing the loop below.
        running.swap(tasks);
    }
    for (auto& task : running)
        task();
    return running.size();
}

// Tasks that drain has already taken no longer count, even while they run.
size_t MainThreadQueue::pending() const {
    std::lock_guard<std::mutex> lock(mutex);
    return tasks.size();
}

} // namespace kyr
