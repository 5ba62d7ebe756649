// Hostile or broken designer files: each of the four files of the default content, changed one way at a
// time, must give a located one-line message and never an exception, a stack overflow or a silent pass.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "content/ContentLoader.h"
#include "content/TextFile.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Damages one of the four default content files at a time and checks that loading is refused with
// a message naming the file and the place. LoadWith restores all four files, edits one as JSON,
// optionally splices in raw text, and loads the directory, so cases within a test do not affect
// each other. The damaged file stays on disk until the next call, and WhereIn relies on that to
// work out the line and column a message should give. The last test calls the text reader directly
// as well.
const char* const kFiles[] = {"game.json", "levels.json", "hud.json", "park.json"};

// Each test works on its own copy of the four files, filled by Restore.
class HostileContent : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("parkloop-hostile-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        Restore();
    }
    void TearDown() override { fs::remove_all(dir); }

    void Restore() {
        for (const char* f : kFiles) {
            // Overwriting is required: from the second call on, the files already exist and may be
            // damaged.
            fs::copy_file(fs::path(PARKLOOP_SOURCE_DIR) / "content" / f, dir / f,
                          fs::copy_options::overwrite_existing);
        }
    }
    // Reads from the source tree, not from dir, so edits always start from undamaged JSON.
    static json Default(const char* file) {
        std::ifstream in(fs::path(PARKLOOP_SOURCE_DIR) / "content" / file);
        return json::parse(in);
    }
    std::string In(const char* file) const { return (dir / file).string(); }

    /// Loads with `file` changed by `change`; the text "@RAW@" in the written file is replaced by `raw`,
    /// so the test can put in what a JSON library would never write.
    std::vector<std::string> LoadWith(const char* file, const std::function<void(json&)>& change,
                                      const std::string& raw = "") {
        // Undoes whatever the previous case left in any of the four files, which is why the loops
        // below need no copying of their own.
        Restore();
        json doc = Default(file);
        change(doc);
        std::string text = doc.dump(2);
        // The mark includes its quotes, so the whole JSON string gives way: "StartBalance":
        // "@RAW@" with raw 1e400 becomes "StartBalance": 1e400. Only the first mark is replaced.
        const std::string mark = "\"@RAW@\"";
        if (auto at = text.find(mark); at != std::string::npos)
            text.replace(at, mark.size(), raw);
        // Binary mode writes the text byte for byte, so positions counted later match what the
        // loader read.
        std::ofstream(dir / file, std::ios::binary) << text;
        content::Diagnostics d;
        // Refusal is part of every case: a damaged file that loads fails the test even when the
        // expected message is present.
        EXPECT_FALSE(content::LoadGameContent(dir, d)) << file;
        return d.Lines();
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Joins the messages for failure output, cutting each at 300 characters because some cases
    // involve very long text.
    static std::string All(const std::vector<std::string>& lines) {
        std::string out;
        for (const auto& l : lines) out += l.substr(0, 300) + "\n";
        return out.empty() ? "(nothing)" : out;
    }
};

/// Where `what` starts in the text of `file` as written, as "line L, column C".
std::string WhereIn(const fs::path& file, const std::string& what) {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // `what` must occur in the file, and its first occurrence counts, so it should be text found
    // nowhere earlier.
    const std::size_t at = text.find(what);
    // The line is the number of newlines before the match plus one.
    const std::size_t line = static_cast<std::size_t>(std::count(text.begin(), text.begin() + at, '\n')) + 1;
    const std::size_t lineStart = text.rfind('\n', at);
    const std::size_t column = at - (lineStart == std::string::npos ? 0 : lineStart + 1) + 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Puts all openings before all closings: Deep(2, "[", "]") gives "[[]]".
std::string Deep(int depth, const std::string& open, const std::string& close) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
}

}  // namespace

TEST_F(HostileContent, ANumberPastTheRangeOfADoubleIsReportedWhereItStandsInEachFile) {
    // Same order as kFiles, because the loop pairs the two by index. Each edit targets a numeric
    // setting of its file.
    const std::function<void(json&)> changes[] = {
        [](json& j) { j["gameData"]["StartBalance"] = "@RAW@"; },
        [](json& j) { j["levels"][0]["_index"] = "@RAW@"; },
        [](json& j) { j["referenceSize"][0] = "@RAW@"; },
        [](json& j) { j["parks"][0]["MaxAttractionCount"] = "@RAW@"; },
    };
    for (std::size_t i = 0; i < 4; ++i) {
        // 1e400 is beyond the largest double, about 1.8e308. It has to go in as raw text, since no
        // double could hold it for the library to write.
        auto lines = LoadWith(kFiles[i], changes[i], "1e400");
        const std::string expected = In(kFiles[i]) + ": " + WhereIn(dir / kFiles[i], "1e400") +
                                     ": the number 1e400 is too large to read";
        EXPECT_TRUE(Has(lines, expected)) << "expected: " << expected << "\ngot: " << All(lines);
    }
}

TEST_F(HostileContent, NestingTenThousandDeepIsRefusedBeforeAnyReaderWalksIt) {
    const std::string rule = ": lists and objects are nested more than 64 deep";
    // Widget children and park parts are read recursively; a plain deep list anywhere is refused too.
    const std::string widgets = Deep(10'000, R"({"name": "w", "children": [)", "]}");
    // Each level is an object whose children list holds the next, and the innermost list is empty.
    const std::string parts = Deep(10'000, R"({"name": "p", "children": [)", "]}");
    struct Case {
        const char* file;
        std::function<void(json&)> change;
        std::string raw;
    };
    // The first two are wrapped in brackets because the setting they replace is itself a list. In
    // the last one the innermost "a" has no value, so the nesting limit has to be what is
    // reported, not that syntax error.
    const Case cases[] = {
        {"hud.json", [](json& j) { j["widgets"][0]["children"] = "@RAW@"; }, "[" + widgets + "]"},
        {"park.json", [](json& j) { j["parks"][0]["decor"] = "@RAW@"; }, "[" + parts + "]"},
        {"game.json", [](json& j) { j["gameData"]["guestLevelsInfo"] = "@RAW@"; }, Deep(10'000, "[", "]")},
        {"levels.json", [](json& j) { j["levels"] = "@RAW@"; }, Deep(10'000, "[{\"a\":", "}]")},
    };
    for (const Case& c : cases) {
        auto lines = LoadWith(c.file, c.change, c.raw);
        // Exactly one message, asserted first because the checks below read lines[0].
        ASSERT_EQ(lines.size(), 1u) << c.file << "\n" << All(lines);
        EXPECT_EQ(lines[0].rfind(In(c.file) + ": line ", 0), 0u) << lines[0].substr(0, 300);
        EXPECT_NE(lines[0].find(rule), std::string::npos) << lines[0].substr(0, 300);
    }
}

TEST_F(HostileContent, ListsOfRecordsRefuseElementsThatAreNotObjects) {
    struct Case {
        const char* file;
        std::function<void(json&)> change;
        std::string line;  // after "<dir>/<file>: "
    };
    // The end of each message names the JSON type that was found. Appending to tutorials is
    // reported at index 1, which holds while the default file has a single tutorial.
    const Case cases[] = {
        {"levels.json", [](json& j) { j["levels"] = json::array({-1}); },
         "levels[0]: must be an object, not number"},
        {"levels.json", [](json& j) { j["tutorials"].push_back(nullptr); },
         "tutorials[1]: must be an object, not null"},
        {"game.json", [](json& j) { j["gameData"]["guestLevelsInfo"][0] = -1e9; },
         "gameData.guestLevelsInfo[0]: must be an object, not number"},
        {"game.json",
         [](json& j) { j["gameData"]["AttractionsInfo"][0]["UpgradeButtons"][1] = json::array(); },
         "gameData.AttractionsInfo[0].UpgradeButtons[1]: must be an object, not array"},
        {"hud.json", [](json& j) { j["widgets"][0]["children"][0] = "Panel"; },
         "widgets[0].children[0]: must be an object, not string"},
        {"hud.json", [](json& j) { j["stateViews"][0] = true; },
         "stateViews[0]: must be an object, not boolean"},
        {"park.json", [](json& j) { j["guest"]["happyEmoji"][0] = 5; },
         "guest.happyEmoji[0]: must be an object, not number"},
        {"park.json", [](json& j) { j["parks"][0]["attractions"][0]["seat"]["levels"][0] = "gold"; },
         "parks[0].attractions[0].seat.levels[0]: must be an object, not string"},
    };
    for (const Case& c : cases) {
        auto lines = LoadWith(c.file, c.change);
        const std::string expected = In(c.file) + ": " + c.line;
        EXPECT_TRUE(Has(lines, expected)) << "expected: " << expected << "\ngot: " << All(lines);
    }
}

TEST_F(HostileContent, AGuestLevelThatDisagreesWithItsPlaceNamesTheNormalizeCommand) {
    // The record at index 0 is guest level 1, so a label of 7 contradicts its position.
    auto lines = LoadWith("game.json", [](json& j) { j["gameData"]["guestLevelsInfo"][0]["level"] = 7; });
    const std::string expected =
        In("game.json") +
        ": gameData.guestLevelsInfo[0].level: is 7, but this record is guest level 1: "
        "the labels are stale; run `parkloop content normalize " +
        In("game.json") + "`";
    // Compares the whole list, so a second message would fail the test too.
    EXPECT_EQ(lines, std::vector<std::string>{expected});
}

TEST_F(HostileContent, OutsideTextIsQuotedShortAndManyMistakesAreCounted) {
    // Far longer than the 80 characters a quoted name may take before it is cut and "..." added.
    const std::string longName(10'000, 'N');
    auto lines = LoadWith("hud.json", [&](json& j) { j["stateViews"][0]["activeElements"][0] = longName; });
    const std::string expected = In("hud.json") +
                                 ": stateViews[0].activeElements[0]: names no widget called \"" +
                                 std::string(80, 'N') + "...\"";
    EXPECT_TRUE(Has(lines, expected)) << All(lines);

    // Here the overlong text is the setting's own name, so the cut applies to the place part of
    // the message.
    lines = LoadWith("levels.json", [&](json& j) { j[std::string(5'000, 'k')] = 1; });
    EXPECT_TRUE(
        Has(lines, In("levels.json") + ": " + std::string(80, 'k') + "...: is not a known setting here"))
        << All(lines);

    // Names quoted by the animator reader are cut with the whole line.
    lines = LoadWith("park.json", [&](json& j) {
        j["parks"][0]["bus"]["animator"]["clips"][0]["tracks"][0]["property"] = std::string(5'000, 'q');
    });
    ASSERT_EQ(lines.size(), 1u) << All(lines);
    EXPECT_EQ(lines[0].rfind(In("park.json") + ": parks[0].bus.animator.clips[0].tracks[0]", 0), 0u)
        << All(lines);
    // The extra 3 are the dots appended after the cut at the maximum line length.
    EXPECT_EQ(lines[0].size(), content::Diagnostics::MaxLineChars + 3);

    // 30 unknown settings: the first 20 are named, the rest counted on one line.
    lines = LoadWith("game.json", [](json& j) {
        // Starting at 10 gives every name two digits. The JSON library keeps object keys sorted as
        // text, where unknown2 would come after unknown10; this way text order and number order
        // agree.
        for (int i = 0; i < 30; ++i) j["app"]["unknown" + std::to_string(10 + i)] = i;
    });
    // 20 named plus 1 counting line. The last one named is unknown29, and 30 - 20 leaves the 10 in
    // the final line.
    ASSERT_EQ(lines.size(), 21u) << All(lines);
    EXPECT_EQ(lines[0], In("game.json") + ": app.unknown10: is not a known setting here");
    EXPECT_EQ(lines[19], In("game.json") + ": app.unknown29: is not a known setting here");
    EXPECT_EQ(lines[20], In("game.json") + ": 10 more mistake(s) not shown");
}

TEST_F(HostileContent, AFileLargerThanTheLimitIsNotRead) {
    {
        // The inner scope closes the stream, so the full size is on disk before loading.
        std::ofstream out(dir / "park.json", std::ios::binary);
        out << "{";
        // Spaces keep the file well-formed JSON, and the two braces bring it to two bytes over the
        // limit.
        out << std::string(content::MaxTextFileBytes, ' ');
        out << "}";
    }
    content::Diagnostics d;
    EXPECT_FALSE(content::LoadGameContent(dir, d));
    EXPECT_EQ(d.Lines(), std::vector<std::string>{In("park.json") + ": is larger than 16 MiB; not read"});

    // A device with no end is read only up to the limit.
    content::Diagnostics zero;
    // The second argument is the name shown in messages. An endless device has no useful size to
    // ask for beforehand, so the limit must also hold while reading.
    EXPECT_FALSE(content::ReadTextFile("/dev/zero", "/dev/zero", zero));
    EXPECT_EQ(zero.Lines(), std::vector<std::string>{"/dev/zero: is larger than 16 MiB; not read"});
    content::Diagnostics folder;
    // The path and the shown name differ here, and the message must use the shown one.
    EXPECT_FALSE(content::ReadTextFile(dir, "content", folder));
    EXPECT_EQ(folder.Lines(), std::vector<std::string>{"content: is a folder, not a file"});
}
