// `content normalize` on a designer's file: a file it cannot read or parse, or a write that fails at any
// step (a full disk), leaves the original byte for byte; a successful write keeps the file's mode,
// follows a symbolic link and says when other hard links keep the old text.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "content/Normalize.h"

namespace fs = std::filesystem;

namespace {

// One guest level whose number and title are stale: normalizing changes two labels.
const char* const kStale = R"({"gameData": {"guestLevelsInfo": [{"title": "x", "level": 7}]}})";

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
void Write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}
std::size_t FilesIn(const fs::path& dir) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

class Normalize : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("parkloop-normalize-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
};

}  // namespace

TEST_F(Normalize, AFileItCannotParseIsLeftAsItWasWithALocatedLine) {
    struct Case {
        std::string text;
        std::string message;  // after "<file>: "
    };
    const Case cases[] = {
        {"{\"gameData\": {\"StartBalance\": 1e400}}",
         "line 1, column 31: the number 1e400 is too large to read"},
        {std::string(200'000, '[') + std::string(200'000, ']'),
         "line 1, column 65: lists and objects are nested "
         "more than 64 deep"},
        {"{ not json", "line 1, column 4: is not valid JSON"},
    };
    for (const Case& c : cases) {
        const fs::path file = dir / "tables.json";
        Write(file, c.text);
        content::NormalizeResult r = content::NormalizeFile(file);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, file.string() + ": " + c.message + "; left unchanged");
        EXPECT_EQ(Slurp(file), c.text);
        EXPECT_EQ(FilesIn(dir), 1u);
    }
}

TEST_F(Normalize, TheFileKeepsItsModeAndALinkLeadsToTheFileWritten) {
    const fs::path file = dir / "game.json";
    Write(file, kStale);
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    content::NormalizeResult r = content::NormalizeFile(file);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.message, file.string() + ": 2 label(s) updated");
    EXPECT_NE(Slurp(file).find("\"level\": 1"), std::string::npos);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0640));
    EXPECT_EQ(FilesIn(dir), 1u) << "no temporary file is left";

    // Through a symbolic link: the target gets the labels and the link stays a link.
    const fs::path target = dir / "real.json", link = dir / "link.json";
    Write(target, kStale);
    fs::create_symlink(target, link);
    r = content::NormalizeFile(link);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.message,
              link.string() + ": 2 label(s) updated; written through the link to " + target.string());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_NE(Slurp(target).find("\"level\": 1"), std::string::npos);

    // A second hard link cannot follow a rename; the message says so.
    const fs::path other = dir / "other.json";
    Write(file, kStale);
    fs::create_hard_link(file, other);
    r = content::NormalizeFile(file);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(
        r.message,
        file.string() + ": 2 label(s) updated; the file had 1 other hard link(s), which keep the old text");
    EXPECT_EQ(Slurp(other), kStale);
}

TEST_F(Normalize, OnAFullDiskTheOriginalIsUntouchedAndTheResultIsAFailure) {
    // A small tmpfs of its own, filled to the last byte; only root may mount one.
    const fs::path mount = dir / "disk";
    fs::create_directories(mount);
    if (::mount("tmpfs", mount.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno)
                     << "); run as root to test";
    struct Unmount {
        fs::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{mount};

    const fs::path file = mount / "game.json";
    Write(file, kStale);
    {
        // Fill what is left.
        std::ofstream fill(mount / "fill", std::ios::binary);
        const std::string block(4096, 'x');
        for (int i = 0; i < 64 && fill; ++i) fill << block;
    }
    content::NormalizeResult r = content::NormalizeFile(file);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message.rfind(file.string() + ": could not write the new labels (", 0), 0u) << r.message;
    EXPECT_NE(r.message.find("No space left on device); left unchanged"), std::string::npos) << r.message;
    EXPECT_EQ(Slurp(file), kStale);
    EXPECT_EQ(FilesIn(mount), 2u) << "the temporary file is removed";

    // With space again the same command succeeds.
    fs::remove(mount / "fill");
    r = content::NormalizeFile(file);
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_NE(Slurp(file).find("\"title\": \"Level 1\""), std::string::npos);
}
