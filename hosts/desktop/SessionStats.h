// Figures of a long session, for leak and hitch checks: one line a frame (`frame N WALL_US CPU_US MAIN_US
// MAIN_USER_US FLAGS SCENE DRAWS QUADS`: its wall time, the CPU time of the whole process (the GL driver may
// rasterise on threads of its own), of the main thread, and of the main thread in user mode, what made it unusual,
// the running scene's name, and a drawn frame's draw calls and quads), snapshot lines asked for by the script (`stats
// LABEL`), and a summary when the run ends. Off unless the setting `debug.stats` names the file to write.
#pragma once

#include <cstdio>
#include <string>

namespace desktop {

// What one frame held, as letters on its line (none: "-").
struct FrameFlags {
    bool sceneChange = false; // a scene change was applied or asked for (the next scene built), or a fade ran (c)
    bool capture = false;     // a screenshot, a tree dump or a stats snapshot (s)
    bool storeWrite = false;  // the store wrote to its database (w)
    bool drawn = false;       // the picture was drawn and presented (d)
    bool upload = false;      // a texture was uploaded: a picture decoded or a label painted (u)
};

// Reads what a frame held from the engine's counters, taken before and after it (the script's records, which the
// engine does not count, are handed in).
class FrameWatch {
public:
    // Before the frame: a change already asked for, a fade running or a capture waiting belongs to it.
    void start(unsigned long recordsTaken);
    [[nodiscard]] FrameFlags finish(unsigned long recordsTaken) const;

private:
    bool changing = false;
    bool capturing = false;
    unsigned long changes = 0;
    unsigned long writes = 0;
    unsigned long drawn = 0;
    unsigned long records = 0;
    unsigned long uploads = 0;
};

// The process's memory as the kernel counts it, in bytes (zero where /proc cannot be read).
struct ResidentMemory {
    size_t resident = 0;   // what is resident now
    size_t peak = 0;       // the most that was resident at once (high-water mark)
    size_t anonymous = 0;  // resident memory not backed by a file (heap, the driver's buffers)
    size_t fileBacked = 0; // resident pages of mapped files (code of the game, the GL driver, libraries)
    // The C heap's view: bytes handed out and not freed (from its arenas and from mappings of their own), and
    // bytes freed but kept in its arenas.
    size_t heapInUse = 0;
    size_t heapMapped = 0;
    size_t heapFree = 0;
    static ResidentMemory read();
};

class SessionStats final {
public:
    static constexpr const char* FILE_SETTING = "debug.stats";
    // Frame lines stop here (a runaway session must not fill the disk); the summary still counts every frame.
    static constexpr unsigned long MAX_FRAME_LINES = 2000000;

    SessionStats() = default;
    ~SessionStats();
    SessionStats(const SessionStats&) = delete;
    SessionStats& operator=(const SessionStats&) = delete;

    // Starts writing to `path` (replaced). False, with one log line, when it cannot be written.
    bool open(const std::string& path);
    [[nodiscard]] bool isOpen() const { return out != nullptr; }

    // Around one whole frame of the host (the director's frame and the script's commands).
    void beginFrame();
    void endFrame(const FrameFlags& flags);

    // `snapshot LABEL frame=N scene=S nodes=N textures=N texture_bytes=B live_texture_bytes=B rss=B anon=B
    // file=B heap_used=B heap_mapped=B heap_free=B keys=K1|K2|...`: what a leak check compares between two visits of a
    // screen.
    void snapshot(const std::string& label, const std::string& scene);

    // `summary frames=N peak_rss=B peak_texture_bytes=B peak_texture_frame=N peak_live_texture_bytes=B
    // peak_rss_frame=N peak_rss_scene=S rss=B anon=B file=B driver_file=B heap_used=B heap_mapped=B heap_free=B
    // peak_sample_rss=B peak_sample_anon=B peak_sample_file=B peak_sample_heap_used=B peak_sample_heap_mapped=B
    // peak_sample_texture_bytes=B texture_peak_rss=B` and closes the file. peak_rss is the kernel's high-water
    // mark; the peak_sample figures are those of the end of frame peak_rss_frame, where the resident memory
    // sampled after every frame was highest (with the bytes the texture cache held then); texture_peak_rss is the
    // resident memory at the end of peak_texture_frame; driver_file: resident pages of the GL driver's libraries.
    void close();

private:
    void notePeaks();

    std::FILE* out = nullptr;
    unsigned long frames = 0;
    double frameStartWall = 0;
    double frameStartCpu = 0;
    double frameStartMain = 0;
    double frameStartMainUser = 0;
    size_t peakTextureBytes = 0;
    unsigned long peakTextureFrame = 0;
    size_t peakLiveTextureBytes = 0;
    size_t texturePeakResident = 0; // at the end of peakTextureFrame
    size_t peakResident = 0;        // sampled after every frame
    unsigned long peakResidentFrame = 0;
    std::string peakResidentScene;
    ResidentMemory peakSample; // what made up the highest sample
    size_t peakSampleTextureBytes = 0;
};

} // namespace desktop
