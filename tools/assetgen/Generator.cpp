/*
 * Turns the asset list into files on disk: run loads the list, the catalogue and the fonts,
 * compares a stored stamp with the current fingerprint, and returns early when nothing has to be
 * made. Otherwise it collects one job per sheet or file, lets runJobs share them among threads,
 * and gathers their error texts. Jobs write through writeIfChanged, which leaves equal files
 * untouched. The stamp is written last, after the jobs and the optional mock screens have
 * succeeded, because it vouches for a finished pack.
 */
#include "tools/assetgen/Generator.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

#include "tools/assetgen/ArtPainter.h"
#include "tools/assetgen/AtlasWriter.h"
#include "tools/assetgen/FileBytes.h"
#include "tools/assetgen/FontSet.h"
#include "tools/assetgen/MockScreens.h"
#include "tools/assetgen/Mp3Encoder.h"
#include "tools/assetgen/ShaderSource.h"
#include "tools/assetgen/SoundBank.h"

namespace fs = std::filesystem;

namespace assetgen {

namespace {

// Kept in the output folder beside the pack, so deleting that folder also removes the stamp and
// the next run makes everything again.
constexpr const char* FINGERPRINT_FILE = ".assetgen-fingerprint";

std::string asString(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Folds bytes into a running 64-bit value by xor and multiply. Unsigned overflow wraps, and the
// order of the add calls changes the result.
struct Hash {
    std::uint64_t h = 1469598103934665603ull;
    void add(const std::string& s) {
        for (char ch : s) {
            h = (h ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
        }
        // Marks the end of each string: without it, "ab" then "c" would hash the same as "a" then
        // "bc".
        h = (h ^ 0xFF) * 1099511628211ull;
    }
    void add(std::uint64_t v) { add(std::to_string(v)); }
};

// Runs the jobs on n threads; each job returns an error text or an empty string.
std::vector<std::string> runJobs(const std::vector<std::function<std::string()>>& jobs, int n) {
    // fetch_add gives each index to one thread only; a worker stops when its index is past the
    // last job.
    std::atomic<std::size_t> next{0};
    std::vector<std::string> errors;
    std::mutex lock;
    auto worker = [&] {
        for (;;) {
            const std::size_t i = next.fetch_add(1);
            if (i >= jobs.size()) {
                return;
            }
            std::string e = jobs[i]();
            if (!e.empty()) {
                // Only the error list needs the lock. Its order follows the jobs' finishing times,
                // not their order in the list.
                std::lock_guard<std::mutex> g(lock);
                errors.push_back(e);
            }
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < n; ++t) {
        threads.emplace_back(worker);
    }
    for (std::thread& t : threads) {
        t.join();
    }
    return errors;
}

// A review page of one sheet: every frame on a checkerboard with its name under it.
std::vector<std::uint8_t> contactSheet(const std::vector<PackedFrame>& frames, const std::string& title) {
    const int cell = 220, label = 26, cols = 6;
    // Rounds up: 13 frames give (13 + 5) / 6 = 3 rows. An empty sheet gives no rows, just the
    // 50-pixel title band.
    const int rows = static_cast<int>((frames.size() + cols - 1) / cols);
    Canvas page(cols * cell, 50 + rows * (cell + label));
    page.clear(rgb(40, 40, 48));
    TextStyle head;
    head.size = 28;
    page.text(title, page.width() / 2.0, 25, head, page.width() - 40.0);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Frame 7 falls in column 1 of row 1: x = 220, y = 50 + 246 = 296.
        const int x = static_cast<int>(i % cols) * cell, y = 50 + static_cast<int>(i / cols) * (cell + label);
        for (int cy = 0; cy < cell; cy += 16) {
            for (int cx = 0; cx < cell; cx += 16) {
                cairo_rectangle(page.cr(), x + cx, y + cy, 16, 16);
                page.fill(((cx + cy) / 16) % 2 ? rgb(90, 90, 100) : rgb(120, 120, 130));
            }
        }
        const Canvas& img = *frames[i].image;
        // Shrinks to fit 212 pixels but never enlarges: a 424-pixel frame gets 0.5, a 100-pixel
        // one stays at 1.
        const double s = std::min(1.0, (cell - 8.0) / std::max(img.width(), img.height()));
        page.paint(img, x + (cell - img.width() * s) / 2, y + (cell - img.height() * s) / 2, s);
        TextStyle st;
        st.font = FontKind::TEXT;
        st.size = 15;
        page.text(frames[i].name, x + cell / 2.0, y + cell + label / 2.0, st, cell - 8.0);
    }
    return page.png();
}

} // namespace

bool writeIfChanged(const std::string& path, const std::string& bytes, std::string& error) {
    std::string old;
    if (readFileBytes(path, old) && old == bytes) {
        return true;
    }
    std::error_code ec;
    // The result is not tested here: if the folder could not be made, opening the temporary file
    // fails and reports it.
    fs::create_directories(fs::path(path).parent_path(), ec);
    const std::string tmp = path + ".tmp";
    {
        // The enclosing block closes the stream before the rename, so that buffered bytes are in
        // the file when it takes its final name.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out || !out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
            error = "cannot write " + path;
            return false;
        }
    }
    // Replace in one step, so that a game reading the pack never sees half a file.
    fs::rename(tmp, path, ec);
    if (ec) {
        error = "cannot write " + path + ": " + ec.message();
        return false;
    }
    return true;
}

// Needs catalog_ loaded first, since its own fingerprint is mixed in. Fonts enter by path and
// size; their bytes are not read.
std::uint64_t Generator::fingerprint() const {
    Hash h;
    std::string bytes;
    readFileBytes(options_.listPath, bytes);
    h.add(bytes);
    // The generator's own binary: any change of its code changes the pack.
    if (readFileBytes("/proc/self/exe", bytes)) {
        // Where the binary cannot be read through /proc, it is left out of the hash.
        h.add(bytes);
    }
    for (const std::string& font : {options_.textFont, options_.boldFont}) {
        std::error_code ec;
        h.add(font);
        h.add(static_cast<std::uint64_t>(fs::file_size(font, ec)));
    }
    h.add(catalog_.fingerprint());
    return h.h;
}

// Tests existence only, not content. Entries of kind "frame" and "imagekey" are not looked up on
// disk under their names.
bool Generator::packComplete() const {
    for (const AssetEntry& e : list_.entries()) {
        if (e.kind == "frame" || e.kind == "imagekey") {
            continue;
        }
        std::error_code ec;
        if (!fs::exists(fs::path(options_.outDir) / e.name, ec)) {
            return false;
        }
    }
    return true;
}

int Generator::run() {
    std::string error;
    if (!list_.load(options_.listPath, error)) {
        std::cerr << "assetgen: " << error << "\n";
        return 1;
    }
    std::string warnings;
    catalog_.load(options_.gameData, options_.strings, warnings);
    if (!warnings.empty()) {
        // Catalogue warnings are printed and the run goes on, unlike a failed list or font, which
        // ends it.
        std::cerr << "assetgen: " << warnings;
    }
    FontSet fonts;
    if (!fonts.open(options_.textFont, options_.boldFont, error)) {
        std::cerr << "assetgen: " << error << "\n";
        return 1;
    }
    // Must come before any painting. fonts lives until run returns, which is after the worker
    // threads are joined.
    Canvas::setFonts(&fonts);

    const std::string stampPath = (fs::path(options_.outDir) / FINGERPRINT_FILE).string();
    const std::string stamp = std::to_string(fingerprint());
    std::string oldStamp;
    const bool upToDate = readFileBytes(stampPath, oldStamp) && oldStamp == stamp && packComplete();
    // A contact folder also prevents the early return, because the stamp and packComplete say
    // nothing about the review pages.
    if (upToDate && !options_.force && options_.contactDir.empty()) {
        return 0;
    }

    const ArtPainter painter(catalog_);
    const std::string out = options_.outDir;
    std::vector<std::function<std::string()>> jobs;

    // Sheets first: they are the largest jobs, so they start early on the threads.
    for (const auto& [sheet, names] : list_.framesBySheet()) {
        // sheet and names are copied, as the loop variables are gone when the job runs; what is
        // captured by reference outlives the threads.
        jobs.emplace_back([&, sheet = sheet, names = names]() -> std::string {
            std::vector<PackedFrame> frames;
            for (const std::string& n : names) {
                frames.push_back(PackedFrame{n, painter.paint(n)});
            }
            int w = 0, h = 0;
            // Fills in w and h, which the image and the plist writer both need, so it runs before
            // them.
            AtlasWriter::pack(frames, w, h);
            std::string e;
            const std::string plistPath = out + "/" + AssetList::sheetPath(sheet);
            // Cuts six characters, the length of ".plist", and puts ".png" in their place.
            const std::string pngPath = plistPath.substr(0, plistPath.size() - 6) + ".png";
            if (!writeIfChanged(pngPath, asString(AtlasWriter::atlasPng(frames, w, h)), e) ||
                !writeIfChanged(plistPath, AtlasWriter::plist(frames, w, h, sheet + ".png"), e)) {
                return e;
            }
            if (!options_.contactDir.empty() &&
                !writeIfChanged(options_.contactDir + "/" + sheet + ".png", asString(contactSheet(frames, sheet)), e)) {
                return e;
            }
            return "";
        });
    }
    for (const AssetEntry* e : list_.ofKind("music")) {
        jobs.emplace_back([&, e]() -> std::string {
            std::string err;
            const Pcm pcm = SoundBank::music(e->name);
            return writeIfChanged(out + "/" + e->name, asString(Mp3Encoder::encode(pcm)), err) ? "" : err;
        });
    }
    for (const std::string kind : {"sound", "voice"}) {
        for (const AssetEntry* e : list_.ofKind(kind)) {
            jobs.emplace_back([&, e, kind]() -> std::string {
                std::string err;
                const Pcm pcm = kind == "voice" ? SoundBank::voice(e->name) : SoundBank::effect(e->name);
                return writeIfChanged(out + "/" + e->name, asString(Mp3Encoder::encode(pcm)), err) ? "" : err;
            });
        }
    }
    for (const AssetEntry* e : list_.ofKind("file")) {
        jobs.emplace_back([&, e]() -> std::string {
            std::string err;
            return writeIfChanged(out + "/" + e->name, asString(painter.paint(e->name)->png()), err) ? "" : err;
        });
    }
    for (const AssetEntry* e : list_.ofKind("font")) {
        jobs.emplace_back([&, e]() -> std::string {
            const bool bold = e->name.find("HiraginoSans") != std::string::npos;
            std::string bytes, err;
            const std::string& source = bold ? options_.boldFont : options_.textFont;
            if (!readFileBytes(source, bytes)) {
                return "cannot read font " + source;
            }
            return writeIfChanged(out + "/" + e->name, bytes, err) ? "" : err;
        });
    }
    for (const AssetEntry* e : list_.ofKind("shader")) {
        jobs.emplace_back([&, e]() -> std::string {
            std::string err;
            return writeIfChanged(out + "/" + e->name, outlineFragmentShader(), err) ? "" : err;
        });
    }

    // hardware_concurrency may return 0 when the count is unknown; max keeps at least one worker,
    // without which no job would run.
    const int threads = options_.jobs > 0 ? options_.jobs : std::max(1u, std::thread::hardware_concurrency());
    const std::vector<std::string> errors = runJobs(jobs, threads);
    for (const std::string& e : errors) {
        std::cerr << "assetgen: " << e << "\n";
    }
    // Returns before the stamp is written, so a failed run does not record its fingerprint.
    if (!errors.empty()) {
        return 1;
    }
    if (!options_.contactDir.empty()) {
        for (const MockScreen& m : mockScreens(painter)) {
            if (!writeIfChanged(options_.contactDir + "/" + m.name + ".png", asString(m.png), error)) {
                std::cerr << "assetgen: " << error << "\n";
                return 1;
            }
        }
    }
    if (!writeIfChanged(stampPath, stamp, error)) {
        std::cerr << "assetgen: " << error << "\n";
        return 1;
    }
    return 0;
}

} // namespace assetgen
