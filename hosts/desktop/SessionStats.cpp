// Session figures.
#include "hosts/desktop/SessionStats.h"

#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/director/Director.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/ScreenCapture.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/resource.h>
#include <unistd.h>

namespace desktop {
namespace {

double secondsOf(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// A "Name:   123 kB" line of /proc/self/status, in bytes.
size_t statusBytes(const std::string& status, const char* name) {
    const std::string key = std::string("\n") + name + ":";
    const size_t at = status.find(key);
    if (at == std::string::npos)
        return 0;
    return static_cast<size_t>(std::strtoull(status.c_str() + at + key.size(), nullptr, 10)) * 1024;
}

// Resident pages of the GL driver's own files (the software rasteriser and its compiler): code the game does not
// choose, told apart so that a report can say which part of the memory is the driver's.
size_t driverFileBytes() {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool driver = false;
    size_t total = 0;
    while (std::getline(smaps, line)) {
        // A mapping's first line starts with its address range ("7f00-7f80 r-xp ..."); its fields follow.
        const std::string first = line.substr(0, line.find(' '));
        if (first.find('-') != std::string::npos && first.find_first_not_of("0123456789abcdef-") == std::string::npos) {
            driver = line.find("/dri/") != std::string::npos || line.find("libLLVM") != std::string::npos ||
                     line.find("libgallium") != std::string::npos;
        } else if (driver && line.rfind("Rss:", 0) == 0) {
            total += static_cast<size_t>(std::strtoull(line.c_str() + 4, nullptr, 10)) * 1024;
        }
    }
    return total;
}

std::string heapFigures(const ResidentMemory& memory) {
    char text[120];
    std::snprintf(text, sizeof text, "heap_used=%zu heap_mapped=%zu heap_free=%zu", memory.heapInUse, memory.heapMapped,
                  memory.heapFree);
    return text;
}

// The calling thread's CPU time in user mode: its own work, without the kernel's (page reclaim on a machine short
// of memory is charged to whichever thread faults).
double threadUserSeconds() {
    rusage usage{};
    if (getrusage(RUSAGE_THREAD, &usage) != 0)
        return 0;
    return static_cast<double>(usage.ru_utime.tv_sec) + static_cast<double>(usage.ru_utime.tv_usec) / 1e6;
}

// statm's second field: resident pages.
size_t residentBytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    unsigned long sizePages = 0, residentPages = 0;
    const bool read = std::fscanf(statm, "%lu %lu", &sizePages, &residentPages) == 2;
    std::fclose(statm);
    return read ? residentPages * static_cast<size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

} // namespace

void FrameWatch::start(unsigned long recordsTaken) {
    auto* director = kyr::Director::getInstance();
    changing = director->isInTransition();
    capturing = kyr::ScreenCapture::hasPending();
    changes = director->getSceneChanges();
    writes = kyr::UserDefault::getDatabaseWrites();
    drawn = director->getDrawnFrames();
    records = recordsTaken;
    uploads = kyr::Texture2D::getUploadCount();
}

FrameFlags FrameWatch::finish(unsigned long recordsTaken) const {
    auto* director = kyr::Director::getInstance();
    FrameFlags flags;
    // A frame belongs to a scene change when one was applied or running in it, and also when it built the next
    // screen: a tap or a timer that creates the new scene and asks for it does that screen's set-up work in this
    // frame, and the director applies the change at the start of the next one.
    flags.sceneChange = changing || director->getSceneChanges() != changes || director->isSceneChangePending();
    flags.capture = capturing || recordsTaken != records;
    flags.storeWrite = kyr::UserDefault::getDatabaseWrites() != writes;
    flags.drawn = director->getDrawnFrames() != drawn;
    flags.upload = kyr::Texture2D::getUploadCount() != uploads;
    return flags;
}

ResidentMemory ResidentMemory::read() {
    ResidentMemory memory;
    memory.resident = residentBytes();
    std::ifstream statusFile("/proc/self/status");
    const std::string status =
        "\n" + std::string(std::istreambuf_iterator<char>(statusFile), std::istreambuf_iterator<char>());
    memory.peak = statusBytes(status, "VmHWM");
    memory.anonymous = statusBytes(status, "RssAnon");
    memory.fileBacked = statusBytes(status, "RssFile") + statusBytes(status, "RssShmem");
#ifdef __GLIBC__
    const struct mallinfo2 heap = mallinfo2();
    memory.heapInUse = heap.uordblks + heap.hblkhd;
    memory.heapMapped = heap.hblkhd;
    memory.heapFree = heap.fordblks;
#endif
    return memory;
}

SessionStats::~SessionStats() {
    close();
}

bool SessionStats::open(const std::string& path) {
    close();
    out = std::fopen(path.c_str(), "w");
    if (!out) {
        kyr::log("Stats: cannot write %s: %s", kyr::logSafe(path).c_str(), std::strerror(errno));
        return false;
    }
    frames = 0;
    peakTextureBytes = peakLiveTextureBytes = peakResident = texturePeakResident = peakSampleTextureBytes = 0;
    peakResidentFrame = 0;
    peakTextureFrame = 0;
    peakSample = ResidentMemory();
    return true;
}

void SessionStats::beginFrame() {
    if (!out)
        return;
    frameStartWall = secondsOf(CLOCK_MONOTONIC);
    // The process's time: the GL driver rasterises on threads of its own.
    frameStartCpu = secondsOf(CLOCK_PROCESS_CPUTIME_ID);
    frameStartMain = secondsOf(CLOCK_THREAD_CPUTIME_ID);
    frameStartMainUser = threadUserSeconds();
}

void SessionStats::endFrame(const FrameFlags& flags) {
    if (!out)
        return;
    const double wall = secondsOf(CLOCK_MONOTONIC) - frameStartWall;
    const double cpu = secondsOf(CLOCK_PROCESS_CPUTIME_ID) - frameStartCpu;
    const double main = secondsOf(CLOCK_THREAD_CPUTIME_ID) - frameStartMain;
    const double mainUser = threadUserSeconds() - frameStartMainUser;
    ++frames;
    notePeaks();
    if (frames > MAX_FRAME_LINES)
        return;
    char letters[6];
    char* l = letters;
    if (flags.sceneChange)
        *l++ = 'c';
    if (flags.capture)
        *l++ = 's';
    if (flags.storeWrite)
        *l++ = 'w';
    if (flags.drawn)
        *l++ = 'd';
    if (flags.upload)
        *l++ = 'u';
    if (l == letters)
        *l++ = '-';
    *l = '\0';
    auto* director = kyr::Director::getInstance();
    const kyr::Scene* scene = director->getRunningScene();
    const char* sceneName = scene && !scene->getName().empty() ? scene->getName().c_str() : "-";
    // A drawn frame's draw calls and quads (what the GL driver processes on this thread); zero for the others.
    const kyr::Renderer* renderer = director->getRenderer();
    const unsigned int drawCalls = flags.drawn && renderer ? renderer->getDrawCalls() : 0;
    const unsigned int quads = flags.drawn && renderer ? renderer->getQuadCount() : 0;
    std::fprintf(out, "frame %lu %.0f %.0f %.0f %.0f %s %s %u %u\n", frames, wall * 1e6, cpu * 1e6, main * 1e6,
                 mainUser * 1e6, letters, sceneName, drawCalls, quads);
    if (frames == MAX_FRAME_LINES)
        std::fprintf(out, "# frame lines end here; the summary counts every frame\n");
}

void SessionStats::notePeaks() {
    // statm is one short read; the fuller figures are read only when a sample is the highest yet.
    const size_t resident = residentBytes();
    const size_t cached = kyr::TextureCache::getInstance()->getTextureBytes();
    if (cached > peakTextureBytes) {
        peakTextureBytes = cached;
        peakTextureFrame = frames;
        texturePeakResident = resident;
    }
    peakLiveTextureBytes = std::max(peakLiveTextureBytes, kyr::Texture2D::getLiveUploadedBytes());
    if (resident > peakResident) {
        peakResident = resident;
        peakResidentFrame = frames;
        const kyr::Scene* scene = kyr::Director::getInstance()->getRunningScene();
        peakResidentScene = scene && !scene->getName().empty() ? scene->getName() : "-";
        peakSample = ResidentMemory::read();
        peakSampleTextureBytes = cached;
    }
}

void SessionStats::snapshot(const std::string& label, const std::string& scene) {
    if (!out)
        return;
    auto* cache = kyr::TextureCache::getInstance();
    const ResidentMemory memory = ResidentMemory::read();
    std::string sceneWord = scene; // "a transition to X" stays one word
    std::replace(sceneWord.begin(), sceneWord.end(), ' ', '_');
    std::string keys;
    for (const std::string& key : cache->getKeys()) {
        if (!keys.empty())
            keys += '|';
        keys += key;
    }
    std::fprintf(out,
                 "snapshot %s frame=%lu scene=%s nodes=%zu textures=%zu texture_bytes=%zu live_texture_bytes=%zu "
                 "rss=%zu anon=%zu file=%zu %s keys=%s\n",
                 label.c_str(), frames, sceneWord.c_str(), kyr::Node::getLiveCount(), cache->getTextureCount(),
                 cache->getTextureBytes(), kyr::Texture2D::getLiveUploadedBytes(), memory.resident, memory.anonymous,
                 memory.fileBacked, heapFigures(memory).c_str(), keys.c_str());
    std::fflush(out);
}

void SessionStats::close() {
    if (!out)
        return;
    const ResidentMemory memory = ResidentMemory::read();
    std::fprintf(out,
                 "summary frames=%lu peak_rss=%zu peak_texture_bytes=%zu peak_texture_frame=%lu "
                 "peak_live_texture_bytes=%zu peak_rss_frame=%lu peak_rss_scene=%s rss=%zu anon=%zu file=%zu "
                 "driver_file=%zu %s peak_sample_rss=%zu peak_sample_anon=%zu peak_sample_file=%zu "
                 "peak_sample_heap_used=%zu peak_sample_heap_mapped=%zu peak_sample_texture_bytes=%zu "
                 "texture_peak_rss=%zu\n",
                 frames, memory.peak, peakTextureBytes, peakTextureFrame, peakLiveTextureBytes, peakResidentFrame,
                 peakResidentScene.c_str(), memory.resident, memory.anonymous, memory.fileBacked, driverFileBytes(),
                 heapFigures(memory).c_str(), peakSample.resident, peakSample.anonymous, peakSample.fileBacked,
                 peakSample.heapInUse, peakSample.heapMapped, peakSampleTextureBytes, texturePeakResident);
    std::fclose(out);
    out = nullptr;
}

} // namespace desktop
