// Kills the real game with SIGKILL at random moments while a script buys guests and seats, then checks the
// save as the next start would find it: a sound database, and coins that match exactly what was bought.
// PARKLOOP_KILL_RUNS sets the number of runs (default 50, 3 in a sanitizer build) and PARKLOOP_KILL_SEED
// the moments' seed; scripts/kill-test.sh runs many more.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <thread>

#include "content/ContentLoader.h"
#include "game/hud/UIButtonUpgrade.h"
#include "platform/store/SaveFile.h"

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A sanitizer build plays about forty times slower: shorter runs, and fewer, keep the suite's time.
#if defined(__SANITIZE_ADDRESS__)
#define PARKLOOP_KILL_SLOW_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PARKLOOP_KILL_SLOW_BUILD 1
#endif
#endif
#ifdef PARKLOOP_KILL_SLOW_BUILD
constexpr unsigned long kDefaultRuns = 3;
constexpr const char* kGameSeconds = "150";
constexpr double kPurchaseEvery = 1.0;  // [Units: s of game time]
#else
constexpr unsigned long kDefaultRuns = 50;
constexpr const char* kGameSeconds = "600";
constexpr double kPurchaseEvery = 4.0;  // [Units: s of game time]
#endif

unsigned long EnvNumber(const char* name, unsigned long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtoul(text, nullptr, 10) : fallback;
}

// What a killed run left, read from a copy of the save and its -wal and -shm, so the next start finds the
// files exactly as the kill left them and has to recover them itself.
struct SaveState {
    std::string integrity;
    long long applicationId = -1;
    std::optional<long long> coins, buyerLevel, cellLevel;
};

std::optional<long long> IntOf(sqlite3* db, const char* key) {
    sqlite3_stmt* st = nullptr;
    std::optional<long long> value;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, key, -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) == SQLITE_INTEGER)
            value = sqlite3_column_int64(st, 0);
    }
    sqlite3_finalize(st);
    return value;
}

SaveState ReadSave(const fs::path& save, const fs::path& scratch) {
    SaveState state;
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    const fs::path file = scratch / "copy.sqlite3";
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const fs::path from = fs::path(save) += suffix;
        if (fs::exists(from))
            fs::copy_file(from, fs::path(file) += suffix);
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        state.integrity = sqlite3_errmsg(db);
        sqlite3_close(db);
        return state;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        state.integrity = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    else
        state.integrity = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    if (sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        state.applicationId = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    state.coins = IntOf(db, "Coins");
    state.buyerLevel = IntOf(db, "SpawnBuyerLevel");
    state.cellLevel = IntOf(db, "SpawnCellLevel 0");
    sqlite3_close(db);
    return state;
}

class KillDuringPlay : public ::testing::Test {
protected:
    fs::path dir;
    content::GameContent design;

    void SetUp() override {
        dir = fs::temp_directory_path() / ("parkloop-kill-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "content");
        // The shipped content with rides that pay nothing and a large start balance, so the balance in the
        // save is the start balance less exactly the prices of what was bought.
        for (const auto& entry : fs::directory_iterator(fs::path(PARKLOOP_SOURCE_DIR) / "content")) {
            if (entry.path().extension() == ".json")
                fs::copy_file(entry.path(), dir / "content" / entry.path().filename());
        }
        std::string game = Slurp(dir / "content" / "game.json");
        game = std::regex_replace(game, std::regex(R"("StartIncome"\s*:\s*\d+)"), "\"StartIncome\": 0");
        game = std::regex_replace(game, std::regex(R"("StartBalance"\s*:\s*\d+)"),
                                  "\"StartBalance\": 1000000000");
        std::ofstream(dir / "content" / "game.json") << game;
        content::Diagnostics diagnostics;
        auto loaded = content::LoadGameContent(dir / "content", diagnostics);
        ASSERT_TRUE(loaded && diagnostics.Ok())
            << (diagnostics.Lines().empty() ? "" : diagnostics.Lines()[0]);
        design = std::move(*loaded);

        std::ofstream script(dir / "buy.txt");
        // One purchase of each every few game seconds from the end of the loading screen, spread over a
        // run long enough (in real time too) for several of the writer's commits, five a second.
        for (int step = 0; step < 145; ++step) {
            const double at = 1.2 + kPurchaseEvery * step;
            script << at << " click SpawnBuyer\n" << at + kPurchaseEvery / 2 << " click SpawnCell\n";
        }
    }
    void TearDown() override { fs::remove_all(dir); }

    long long Spent(const game::UpgradeInfo& curve, long long level) const {
        long long spent = 0;
        for (int l = 1; l < level; ++l)
            spent += game::UIButtonUpgrade::PriceAt(curve.startValue, curve.startValueOffset, l);
        return spent;
    }

    /// Starts the game on `save`, kills it after `delay` (unless it ended before), and says whether it was
    /// killed.
    bool RunAndKill(const fs::path& save, std::chrono::milliseconds delay, int run,
                    const char* seconds = kGameSeconds) {
        const std::string seed = std::to_string(run);
        const fs::path err = dir / "stderr.txt";
        const pid_t child = ::fork();
        if (child == 0) {
            std::freopen("/dev/null", "w", stdout);
            std::freopen(err.c_str(), "w", stderr);
            ::execl(PARKLOOP_BINARY, PARKLOOP_BINARY, "--headless", "--seconds", seconds, "--seed",
                    seed.c_str(), "--save", save.c_str(), "--content", (dir / "content").c_str(), "--input",
                    (dir / "buy.txt").c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Waits for the moment, or for the game to end on its own before it.
        const auto end = std::chrono::steady_clock::now() + delay;
        int status = 0;
        while (::waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= end) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return WIFSIGNALED(status);
    }
};

TEST_F(KillDuringPlay, EveryKilledRunLeavesASoundSaveWhoseCoinsMatchWhatWasBought) {
    const unsigned long runs = EnvNumber("PARKLOOP_KILL_RUNS", kDefaultRuns);
    const unsigned long seed = EnvNumber("PARKLOOP_KILL_SEED", 20261225);
    std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
    // The moments spread over one whole run, however fast this build plays (a sanitizer build is slower),
    // from halfway through the start (opening the save, loading the park), so that most land in play.
    const auto timed = [&](const char* seconds) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(RunAndKill(dir / "timing.sqlite3", std::chrono::seconds(60), 0, seconds));
        fs::remove(dir / "timing.sqlite3");
        return static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count());
    };
    const int start = timed("1");
    const int whole = timed(kGameSeconds);
    std::uniform_int_distribution<int> moment(start / 2 + 1, std::max(start + 1, whole * 9 / 10));
    const game::UpgradeInfo& guest = design.tables.UpgradeButtons.at(0);
    const game::UpgradeInfo& seat = design.tables.AttractionsInfo.at(0).UpgradeButtons.at(0);
    ASSERT_EQ(guest.upgradeButtonType, game::UpgradeButtonType::UBT_MAN);
    ASSERT_EQ(seat.upgradeButtonType, game::UpgradeButtonType::UBT_CELL);

    int killed = 0;
    int withPurchases = 0;
    fs::path save;
    for (unsigned long run = 0; run < runs; ++run) {
        // Chains of ten: each run after the first starts on the save the kill before left.
        if (run % 10 == 0) {
            save = dir / ("save-" + std::to_string(run) + ".sqlite3");
        }
        const auto delay = std::chrono::milliseconds(moment(random));
        SCOPED_TRACE("run " + std::to_string(run) + " of seed " + std::to_string(seed) + ", killed after " +
                     std::to_string(delay.count()) + " ms");
        killed += RunAndKill(save, delay, static_cast<int>(run)) ? 1 : 0;
        const std::string err = Slurp(dir / "stderr.txt");
        EXPECT_EQ(err.find("could not be used"), std::string::npos) << err;
        EXPECT_EQ(err.find("moved it"), std::string::npos) << err;
        EXPECT_EQ(err.find("left as it is"), std::string::npos) << err;
        EXPECT_EQ(err.find("cannot save"), std::string::npos) << err;
        if (!fs::exists(save)) {
            continue;  // killed before the save was made
        }
        const SaveState state = ReadSave(save, dir / "check");
        ASSERT_EQ(state.integrity, "ok");
        if (!state.coins) {
            // Killed before the first commit: nothing bought either.
            EXPECT_FALSE(state.buyerLevel);
            EXPECT_FALSE(state.cellLevel);
            continue;
        }
        EXPECT_EQ(state.applicationId, platform::SaveFile::kApplicationId);
        const long long guests = state.buyerLevel.value_or(1);
        const long long seats = state.cellLevel.value_or(1);
        withPurchases += guests > 1 || seats > 1 ? 1 : 0;
        EXPECT_EQ(*state.coins, design.tables.StartBalance - Spent(guest, guests) - Spent(seat, seats))
            << "guest level " << guests << ", seat level " << seats;
    }
    for (const auto& entry : fs::directory_iterator(dir)) {
        EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
    }
    EXPECT_GT(killed, 0) << "every run ended before its kill: nothing was tested";
    EXPECT_GT(withPurchases, 0) << "no kill came after a purchase: nothing was tested";
    std::cout << killed << " of " << runs << " runs killed between " << moment.min() << " and "
              << moment.max() << " ms, " << withPurchases << " saves held purchases\n";
}

}  // namespace
