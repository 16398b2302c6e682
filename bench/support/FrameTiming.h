// Timing of frames for the benchmarks: clocks (wall, this thread's CPU, the process's CPU), the median and the
// best of a set of samples, and two kinds of frame taken in turns, so that a change in the machine's load during
// the run weighs on both alike.
#pragma once

#include <GLES2/gl2.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace kyr::bench {

inline double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// CPU seconds the calling thread has used (the software rasteriser's worker threads not included).
inline double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// CPU seconds every thread of the process has used (the rasteriser's workers included).
inline double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The middle sample (the upper one of an even count); 0 for none.
inline double median(std::vector<double> samples) {
    if (samples.empty())
        return 0.0;
    std::nth_element(samples.begin(), samples.begin() + static_cast<long>(samples.size() / 2), samples.end());
    return samples[samples.size() / 2];
}

inline double best(const std::vector<double>& samples) {
    return samples.empty() ? 0.0 : *std::min_element(samples.begin(), samples.end());
}

inline double worst(const std::vector<double>& samples) {
    return samples.empty() ? 0.0 : *std::max_element(samples.begin(), samples.end());
}

// Samples of two sides taken in turns, and what is quoted of them.
struct InTurns {
    std::vector<double> a, b;
    [[nodiscard]] double bestA() const { return best(a); }
    [[nodiscard]] double bestB() const { return best(b); }
    [[nodiscard]] double medianA() const { return median(a); }
    [[nodiscard]] double medianB() const { return median(b); }
    // Fastest against fastest: the least disturbed frame of each side.
    [[nodiscard]] double bestRatio() const { return bestB() > 0 ? bestA() / bestB() : 0.0; }
    [[nodiscard]] double medianRatio() const { return medianB() > 0 ? medianA() / medianB() : 0.0; }
};

// What a frame's time counts.
enum class FrameClock {
    // Wall time of the frame and of the GL work it queued (glFinish inside the measure).
    WALL_FINISHED,
    // CPU time of this thread for the frame alone: the GL work it queued is finished outside the measure, so
    // no side waits for the rasteriser inside it.
    THREAD_CPU,
};

// `rounds` frames of each side in turns (a, b, a, b, ...). `afterA` runs after each `a` outside the timing (to
// take what `b` needs from the frame `a` just made, or to undo what `a` built), `afterB` after each `b`.
inline InTurns compareInTurns(int rounds, FrameClock clock, const std::function<void()>& a,
                              const std::function<void()>& b, const std::function<void()>& afterA = {},
                              const std::function<void()>& afterB = {}) {
    InTurns result;
    auto timeOne = [clock](const std::function<void()>& frame) {
        if (clock == FrameClock::WALL_FINISHED) {
            const double t0 = wallSeconds();
            frame();
            glFinish();
            return wallSeconds() - t0;
        }
        glFinish();
        const double c0 = threadCpuSeconds();
        frame();
        const double c1 = threadCpuSeconds();
        glFinish();
        return c1 - c0;
    };
    // Frames queued before (drawn while stepping to the measured state) are not the first frame's to wait for.
    glFinish();
    for (int round = 0; round < rounds; ++round) {
        result.a.push_back(timeOne(a));
        if (afterA)
            afterA();
        result.b.push_back(timeOne(b));
        if (afterB)
            afterB();
    }
    return result;
}

} // namespace kyr::bench
