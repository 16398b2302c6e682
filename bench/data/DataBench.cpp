// Data layer benchmarks, each against its floor in the same run:
//  - catalogue-load: the string table, achievements, boss floors and the card catalogue with its 158
//    records, against RapidJSON parsing the game data file three times and the string file once (each
//    manager reads the file itself);
//  - card-save: one Card::saveData (record text, encryption, store write) against a plain SQLite
//    upsert of the same stored bytes on a database with the same durability (WAL, synchronous=NORMAL).
// Content: the built asset pack (build/assets) when it is there, else generated files of the same size.
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "src/data/AchievementManager.h"
#include "src/data/BattleFloorStoryManager.h"
#include "src/data/CardManager.h"
#include "src/data/DataEncryptor.h"
#include "src/data/DataManager.h"
#include "src/data/LocaleManager.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// A file that cannot be opened gives an empty string and no error, so existence has to be settled
// beforehand. World does that: it takes a directory only after finding both files in it, or has
// just generated them.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// The parent directory is created first because generateContent writes to "data/game_data.json"
// under a directory that does not exist yet. The stream is a temporary that closes at the end of
// its statement, so the file can be read back as soon as the function returns.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// --- Generated content of the shipped size (used when no asset pack has been built) ---

std::string jsonText(const rapidjson::Value& value) {
    // The default Writer adds no whitespace and leaves non-ASCII text as UTF-8, so a kana or kanji
    // takes three bytes in the file rather than a six-character escape.
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// This constructor copies the text into the document's allocator, so callers may pass temporaries
// such as std::to_string(d + 1). The allocator must belong to the document the value ends up in.
rapidjson::Value str(const std::string& text, rapidjson::Document::AllocatorType& a) {
    return rapidjson::Value(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), a);
}

void generateContent(const fs::path& dir) {
    // The fixed seed gives the same numbers in each run, so timings on generated content can be
    // compared between runs.
    std::mt19937 random(5);
    rapidjson::Document data(rapidjson::kObjectType);
    auto& a = data.GetAllocator();
    rapidjson::Value cards(rapidjson::kArrayType), battle(rapidjson::kArrayType);
    for (int d = 0; d < 158; ++d) {
        // PushBack and AddMember move a value in and leave the source null. Rows are therefore
        // declared afresh inside the loop instead of being reused.
        rapidjson::Value row(rapidjson::kArrayType), bonus(rapidjson::kArrayType), rates(rapidjson::kArrayType);
        for (int k = 0; k < 5; ++k)
            bonus.PushBack(static_cast<int>(random() % 40), a);
        // Eight entries per row. For d = 9 they are 10, 2, the array of five bonuses, 1, 1, 1, 1,
        // 0: 9 % 7 is 2, 9 is divisible by 3 and not by 5.
        row.PushBack(d + 1, a).PushBack(d % 7, a).PushBack(bonus, a).PushBack(d % 3 == 0 ? 1 : 0, a);
        row.PushBack(1, a).PushBack(1, a).PushBack(1, a).PushBack(d % 5 == 0 ? 1 : 0, a);
        cards.PushBack(row, a);
        // The leading 0 fills index 0, so that entry i belongs to id i without an offset. Each row
        // thus holds 159 numbers for 158 ids.
        rates.PushBack(0, a);
        for (int i = 1; i <= 158; ++i)
            rates.PushBack(static_cast<int>(random() % 100), a);
        battle.PushBack(rates, a);
    }
    rapidjson::Value achievements(rapidjson::kArrayType), bosses(rapidjson::kArrayType);
    for (int i = 0; i < 37; ++i) {
        rapidjson::Value row(rapidjson::kArrayType);
        // For i = 4 the row is 5, 1, 12, 0, 100.
        row.PushBack(i + 1, a).PushBack(i % 3, a).PushBack(i * 3, a).PushBack(i % 2, a).PushBack(100, a);
        achievements.PushBack(row, a);
    }
    for (int b = 0; b < 10; ++b) {
        rapidjson::Value row(rapidjson::kArrayType);
        // The rows run from 1, 10, 20, 1, 500 to 10, 100, 29, 1, 500, so the second entry is a
        // multiple of ten.
        row.PushBack(b + 1, a).PushBack(10 * (b + 1), a).PushBack(b + 20, a).PushBack(1, a).PushBack(500, a);
        bosses.PushBack(row, a);
    }
    // Member names given as literals are kept by pointer and not copied, which works because
    // literals outlive the document.
    data.AddMember("VALUE_DATA_CARD", cards, a).AddMember("VALUE_DATA_CARD_BATTLE", battle, a);
    data.AddMember("VALUE_DATA_ACHIEVEMENT", achievements, a).AddMember("VALUE_DATA_FLOOR_BOSS", bosses, a);
    writeFile(dir / "data/game_data.json", jsonText(data));

    rapidjson::Document strings(rapidjson::kObjectType);
    auto& s = strings.GetAllocator();
    const std::string line = "やったー！カードに勝ったよ！この調子でどんどん登ろう！"; // about the shipped comments
    rapidjson::Value texts(rapidjson::kArrayType), wins(rapidjson::kArrayType), loses(rapidjson::kArrayType);
    for (int d = 0; d < 158; ++d) {
        rapidjson::Value card(rapidjson::kArrayType), effects(rapidjson::kArrayType);
        for (int k = 0; k < 5; ++k)
            effects.PushBack(str("カードの技！\n勝率が15％上がった！", s), s);
        // The id is written as a string here, while the game data has it as a number.
        card.PushBack(str(std::to_string(d + 1), s), s).PushBack(str("見習い剣士　ユウ", s), s);
        card.PushBack(str("塔の頂上を夢見る見習いの少年剣士。", s), s).PushBack(effects, s);
        texts.PushBack(card, s);
        rapidjson::Value w(rapidjson::kArrayType), l(rapidjson::kArrayType);
        // Index 0 is filled here too, giving 159 strings per row. The two tables hold 2 x 158 x
        // 159 = 50,244 strings of 81 bytes plus a number, about 4 MB, which is nearly the whole
        // file.
        for (int i = 0; i <= 158; ++i) {
            w.PushBack(str(line + std::to_string(i), s), s);
            l.PushBack(str(line + std::to_string(i), s), s);
        }
        wins.PushBack(w, s);
        loses.PushBack(l, s);
    }
    strings.AddMember("TEXT_DATA_CARD", texts, s).AddMember("TEXT_DATA_CARD_BATTLE_WIN", wins, s);
    strings.AddMember("TEXT_DATA_CARD_BATTLE_LOSE", loses, s);
    // These names are built at run time, so they go through str to be copied; a kept pointer would
    // dangle after the statement.
    for (int k = 0; k < 400; ++k)
        strings.AddMember(str("TEXT_GENERATED_" + std::to_string(k), s), str(line, s), s);
    writeFile(dir / "localized_ja.json", jsonText(strings));
}

// --- The world the benchmarks run in ---

struct World {
    // Temporary directory for the store, the generated assets if there are some, and the database
    // of BM_CardSaveFloor. The destructor removes it with all its content.
    fs::path dir;
    // Both files are held in memory, so that BM_CatalogueLoadFloor times parsing without disk
    // reads.
    std::string gameData, stringFile;
    // Owned here; DataManager gets only the raw pointer.
    std::unique_ptr<kyr::UserDefault> store;
    bool shippedContent = false;

    World() {
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/kyr-bench-XXXXXX";
        dir = mkdtemp(pattern);
        fs::path assets;
        const char* env = std::getenv("KYR_ASSETS");
        // KYR_ASSETS goes before the directory next to the executable's own: for /x/bin/bench the
        // second candidate is /x/bin/../assets. An unset variable becomes an empty path, which is
        // skipped, and a directory with only one of the two files is passed over.
        for (fs::path candidate :
             {fs::path(env ? env : ""), fs::read_symlink("/proc/self/exe").parent_path() / "../assets"}) {
            if (!candidate.empty() && fs::exists(candidate / "data/game_data.json") &&
                fs::exists(candidate / "localized_ja.json")) {
                assets = candidate;
                shippedContent = true;
                break;
            }
        }
        if (assets.empty()) {
            assets = dir / "assets";
            generateContent(assets);
        }
        // The managers ask for files by relative name, so the root must be set before the first of
        // them is built.
        kyr::FileUtils::getInstance()->setAssetRoot(assets.string());
        gameData = readFile(assets / "data/game_data.json");
        stringFile = readFile(assets / "localized_ja.json");
        // Dropping log messages keeps console output out of the measured times.
        kyr::setLogSink([](const std::string&) {});
        store = std::make_unique<kyr::UserDefault>((dir / "store.sqlite3").string());
        // The store is handed over before the cards below are created and changed, so that their
        // records go to this temporary database.
        DataManager::getInstance()->setUserDefault(store.get());
        // A player in mid-game: every card record stored.
        CardManager cards;
        // Even ids are marked as owned, 79 of them. The index 1 + i % 158 names the following card
        // and wraps at the end: 1 gives 2, 157 gives 158, 158 gives 1, so it stays within 1 to
        // 158.
        for (int i = 1; i <= 158; ++i) {
            cards.getCard(i)->setHasOwned(i % 2 == 0);
            cards.getCard(i)->setIsWinCard(1 + i % 158, true);
        }
    }
    // The order matters: DataManager lets go of the pointer before the store is destroyed, and the
    // store is closed before its directory is deleted. The error_code overload reports a failed
    // removal in ec, where an exception leaving a destructor would end the program.
    ~World() {
        DataManager::getInstance()->setUserDefault(nullptr);
        store.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Built on the first call and destroyed at exit. Each benchmark calls it ahead of its loop, so the
// costly setup never falls into a timed iteration.
World& world() {
    static World instance;
    return instance;
}

// --- catalogue-load ---

void BM_CatalogueLoad(benchmark::State& state) {
    world();
    for (auto _ : state) {
        // Without this the singleton would survive from the previous iteration and the string
        // table would be loaded once instead of every time.
        LocaleManager::destroyInstance();
        LocaleManager::getInstance();
        AchievementManager achievements;
        BattleFloorStoryManager floors;
        CardManager cards;
        benchmark::DoNotOptimize(cards.getCard(158));
    }
}

// The parts of the catalogue load, to see where its time goes.
void BM_CatalogueLoadParts(benchmark::State& state) {
    world();
    // The managers exist before the loop, so cases 0 to 3 time one reload each on a live object.
    // Case 4 builds two managers from nothing, and cases 5 and 6 split the string file into
    // reading and parsing.
    LocaleManager::getInstance();
    CardManager cards;
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0:
            LocaleManager::getInstance()->loadDocument();
            break;
        case 1:
            cards.loadTxtDataFromJson();
            break;
        case 2:
            cards.loadValueDataFromJson();
            break;
        case 3:
            cards.loadData();
            break;
        case 4: {
            AchievementManager achievements;
            BattleFloorStoryManager floors;
            benchmark::DoNotOptimize(floors.isBossFloor(10));
            break;
        }
        case 5:
            benchmark::DoNotOptimize(kyr::FileUtils::getInstance()->getStringFromFile("localized_ja.json").size());
            break;
        case 6: {
            // ParseInsitu decodes strings inside the buffer it is given, so every iteration needs
            // a fresh copy, and the copy counts in the time. The document points into the text,
            // which is declared first and so outlives it.
            std::string text = world().stringFile;
            rapidjson::Document document;
            document.ParseInsitu(text.data());
            benchmark::DoNotOptimize(document.IsObject());
            break;
        }
        default:
            break;
        }
    }
}
// DenseRange includes both ends, giving seven runs. A new case in the switch needs a higher upper
// bound here.
BENCHMARK(BM_CatalogueLoadParts)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

void BM_CatalogueLoadFloor(benchmark::State& state) {
    const World& w = world();
    for (auto _ : state) {
        for (int n = 0; n < 3; ++n) {
            rapidjson::Document document;
            // Unlike ParseInsitu, Parse leaves its input alone, so the same text serves every
            // pass. A new Document each time makes every pass pay for its own memory.
            document.Parse(w.gameData.data(), w.gameData.size());
            benchmark::DoNotOptimize(document.IsObject());
        }
        rapidjson::Document strings;
        strings.Parse(w.stringFile.data(), w.stringFile.size());
        benchmark::DoNotOptimize(strings.IsObject());
    }
}

// --- card-save ---

void BM_CardSave(benchmark::State& state) {
    world();
    Card card(77);
    card.setIsWinCard(3, true);
    for (auto _ : state)
        card.saveData();
}

void BM_CardSaveFloor(benchmark::State& state) {
    const World& w = world();
    Card card(77);
    card.setIsWinCard(3, true);
    // Key and encrypted record are prepared once outside the loop, leaving just the SQLite work in
    // the measure.
    const std::string key = card.getKey();
    const std::string bytes = DataEncryptor::getInstance()->encrypt(card.toString(), DataManager::getValueKey());
    sqlite3* db = nullptr;
    sqlite3_open((w.dir / "floor.sqlite3").string().c_str(), &db);
    // The table has to exist before the upsert is prepared, because SQLite compiles a statement
    // against the current schema.
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    // ?2 appears twice and is bound once. The first iteration inserts the row and the later ones
    // update it, so the table stays at one row.
    sqlite3_prepare_v2(db, "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value=?2", -1,
                       &upsert, nullptr);
    for (auto _ : state) {
        // SQLITE_STATIC tells SQLite not to copy the text; key and bytes must stay unchanged until
        // the statement is finalized, which holds as both live outside the loop.
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_text(upsert, 2, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
        // No transaction is open, so each step commits on its own.
        if (sqlite3_step(upsert) != SQLITE_DONE)
            state.SkipWithError("upsert failed");
        // A statement that has been stepped must be reset before it takes new bindings; otherwise
        // the next bind is refused.
        sqlite3_reset(upsert);
    }
    // Finalize comes first, since sqlite3_close refuses to close a connection that still has
    // statements.
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}

// The parts of a card save, to see where its time goes.
void BM_CardSaveParts(benchmark::State& state) {
    world();
    Card card(77);
    // Text, key and cipher are made beforehand, so each case measures a single stage and none pays
    // for the one before it.
    const std::string text = card.toString();
    const std::string key = card.getKey();
    const std::string cipher = DataEncryptor::getInstance()->encrypt(text, DataManager::getValueKey());
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0:
            benchmark::DoNotOptimize(card.toString());
            break;
        case 1:
            benchmark::DoNotOptimize(DataEncryptor::getInstance()->encrypt(text, DataManager::getValueKey()));
            break;
        default:
            world().store->setStringForKey(key, cipher);
            break;
        }
    }
}
BENCHMARK(BM_CardSaveParts)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// MinTime(1.0) becomes part of the reported name as "/min_time:1.000", and main looks the results
// up by that suffix. If the value changes here but not there, the ratio line disappears without a
// message.
BENCHMARK(BM_CatalogueLoad)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_CatalogueLoadFloor)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_CardSave)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_CardSaveFloor)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// Collects the time per iteration of every run, for the ratio lines.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // A name reported more than once keeps its last value. The base class still prints the
        // usual table.
        for (const Run& run : runs)
            seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // Keyed by full benchmark name. Despite the field's name, GetAdjustedRealTime returns the time
    // in the benchmark's own unit: milliseconds for the catalogue pair, microseconds for the card
    // pair. The ratios hold because both sides of a pair are registered with the same unit.
    std::map<std::string, double> seconds;
};
} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // This also builds the world when a filter has left no benchmark to run.
    std::printf("content: %s\n", world().shippedContent ? "built asset pack" : "generated (same size)");
    const std::pair<const char*, const char*> pairs[] = {{"catalogue-load-vs-parse", "BM_CatalogueLoad"},
                                                         {"card-save-vs-sqlite", "BM_CardSave"}};
    for (const auto& [name, ours] : pairs) {
        auto a = reporter.seconds.find(std::string(ours) + "/min_time:1.000");
        auto b = reporter.seconds.find(std::string(ours) + "Floor/min_time:1.000");
        // A command-line filter can leave out either side; the pair is then skipped, and so is a
        // floor time of zero, which could not be divided by.
        if (a == reporter.seconds.end() || b == reporter.seconds.end() || b->second <= 0)
            continue;
        // For example, 3.0 ms against a floor of 2.4 ms prints 1.25. The target is only printed:
        // the exit code stays 0 either way.
        std::printf("bench %s: %.2f ratio (target <= 1.5)\n", name, a->second / b->second);
    }
    benchmark::Shutdown();
    return 0;
}
