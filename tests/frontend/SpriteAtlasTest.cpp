// The sprite page: built-in sprites, unknown names shown as the fallback, images added from PNG files
// (and files that cannot be used named, not fatal), premultiplied pixels, a full page refusing more.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/PngFile.h"
#include "frontend/SpriteAtlas.h"

namespace frontend {
namespace {

// Exercises the sprite page through its public calls and then reads the raw pixels back, so a test
// sees what was stored and not just that a call succeeded. A name goes through Find to a
// rectangle, PixelOf turns that into a page position, and At gives the four bytes there. The tests
// that write files work in a temporary folder named after the test and the run's random seed. It
// is emptied before use, because a failed ASSERT returns before the clean-up at the end of a test
// and can leave files behind.
std::filesystem::path TempFolder(const std::string& name) {
    const auto dir =
        std::filesystem::temp_directory_path() /
        ("parkloop_" + name + "_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Uv holds the rectangle's page fractions, near corner in x and y, far corner in z and w. Adding
// 0.5 before the cast rounds to the nearest pixel, so a product such as 63.9999 gives 64 and not
// 63.
glm::ivec2 PixelOf(const SpriteRect& r, int x, int y) {
    return {static_cast<int>(r.Uv.x * SpriteAtlas::Side + 0.5f) + x,
            static_cast<int>(r.Uv.y * SpriteAtlas::Side + 0.5f) + y};
}

// Four bytes a pixel, rows of Side pixels from the start of the page. Nothing checks the range, so
// p must lie on the page.
const std::uint8_t* At(const SpriteAtlas& atlas, glm::ivec2 p) {
    return &atlas.Pixels()[(static_cast<std::size_t>(p.y) * SpriteAtlas::Side + p.x) * 4];
}

TEST(SpriteAtlas, BuiltInSpritesAreThereAndUnknownNamesFallBack) {
    const SpriteAtlas atlas;
    for (const char* name :
         {"white", "dot", "spark", "coin", "emoji_happy", "emoji_sad", "arrow_left", "guest"})
        EXPECT_TRUE(atlas.Has(name)) << name;
    EXPECT_FALSE(atlas.Has("icon_missing"));
    EXPECT_EQ(atlas.Find("icon_missing").Uv, atlas.Find(SpriteAtlas::Fallback).Uv);
    // Each has its own place on the page, and something drawn there.
    for (const std::string& name : BuiltInSpriteNames()) {
        const SpriteRect& r = atlas.Find(name);
        ASSERT_GT(r.Size.x, 0) << name;
        int covered = 0;
        // Counts pixels whose alpha is over half. The bound is a twentieth of the area in whole
        // numbers: a 32 by 32 sprite would need more than 51.
        for (int y = 0; y < r.Size.y; ++y)
            for (int x = 0; x < r.Size.x; ++x) covered += At(atlas, PixelOf(r, x, y))[3] > 128;
        EXPECT_GT(covered, r.Size.x * r.Size.y / 20) << name << " is (nearly) blank";
        for (const std::string& other : BuiltInSpriteNames()) {
            if (other == name)
                continue;
            const SpriteRect& o = atlas.Find(other);
            // Two rectangles are apart when one ends at or before the start of the other on either
            // axis, so sprites that merely touch pass.
            const bool apart = r.Uv.z <= o.Uv.x || o.Uv.z <= r.Uv.x || r.Uv.w <= o.Uv.y || o.Uv.w <= r.Uv.y;
            ASSERT_TRUE(apart) << name << " overlaps " << other;
        }
    }
}

TEST(SpriteAtlas, StoresPremultipliedAndReplacesByName) {
    SpriteAtlas atlas;
    // Straight alpha going in: red 255 at alpha 128 must be stored as 255 * 128 / 255 = 128, while
    // an unmultiplied copy would still read 255.
    const std::vector<std::uint8_t> halfRed = {255, 0, 0, 128, 255, 0, 0, 128,
                                               255, 0, 0, 128, 255, 0, 0, 128};
    ASSERT_TRUE(atlas.Add("banner", 2, 2, halfRed.data()));
    const SpriteRect first = atlas.Find("banner");
    const std::uint8_t* p = At(atlas, PixelOf(first, 1, 1));
    EXPECT_EQ(p[0], 128);
    EXPECT_EQ(p[3], 128);
    const std::vector<std::uint8_t> blue(16, 0);
    const std::vector<std::uint8_t> solidBlue = {0, 0, 255, 255, 0, 0, 255, 255,
                                                 0, 0, 255, 255, 0, 0, 255, 255};
    ASSERT_TRUE(atlas.Add("banner", 2, 2, solidBlue.data()));
    EXPECT_EQ(atlas.Find("banner").Uv, first.Uv) << "same size: painted over in place";
    EXPECT_EQ(At(atlas, PixelOf(first, 0, 0))[2], 255);
    // The buffer is real, so the zero width alone has to cause the refusal.
    EXPECT_FALSE(atlas.Add("empty", 0, 4, blue.data()));
}

TEST(SpriteAtlas, AFullPageRefusesMore) {
    SpriteAtlas atlas;
    const std::vector<std::uint8_t> big(static_cast<std::size_t>(300) * 300 * 4, 255);
    int added = 0;
    while (added < 100 && atlas.Add("big" + std::to_string(added), 300, 300, big.data())) ++added;
    // The loop's limit of 100 keeps the test finite: if Add never refused, added would reach 100
    // and the next check would fail.
    EXPECT_GT(added, 0);
    EXPECT_LT(added, 100);
    const std::vector<std::uint8_t> huge(static_cast<std::size_t>(SpriteAtlas::Side + 1) * 4, 255);
    EXPECT_FALSE(atlas.Add("huge", SpriteAtlas::Side + 1, 1, huge.data()));
    EXPECT_TRUE(atlas.Has("coin")) << "what was there stays";
}

TEST(SpriteAtlas, LoadsAFolderOfPngsAndNamesTheFilesItCannotUse) {
    const auto dir = TempFolder("sprites");
    std::string error;
    const std::vector<std::uint8_t> green = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    ASSERT_TRUE(WritePng((dir / "icon_ferris.png").string(), 2, 2, green, &error)) << error;
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // folder is read.
    std::ofstream(dir / "broken.png") << "not a picture";
    std::ofstream(dir / "notes.txt") << "ignored";
    SpriteAtlas atlas;
    const std::vector<std::string> problems = atlas.AddPngFolder(dir.string());
    // One problem for three files: the text file is passed over without a report. ASSERT is needed
    // because the next line indexes the list.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("broken.png"), std::string::npos);
    ASSERT_TRUE(atlas.Has("icon_ferris"));
    EXPECT_EQ(At(atlas, PixelOf(atlas.Find("icon_ferris"), 0, 0))[1], 255);
    EXPECT_TRUE(atlas.AddPngFolder((dir / "absent").string()).empty());
    std::filesystem::remove_all(dir);
}

TEST(PngFile, RoundTripsAndNeverLeavesHalfAFile) {
    const auto dir = TempFolder("png");
    // The last two pixels keep colour under alpha 128 and 0, so the exact comparison below would
    // fail if either direction multiplied by alpha.
    const std::vector<std::uint8_t> image = {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 128, 10, 11, 12, 0};
    std::string error;
    const std::string path = (dir / "shot.png").string();
    ASSERT_TRUE(WritePng(path, 2, 2, image, &error)) << error;
    int w = 0, h = 0;
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(ReadPng(path, &w, &h, &back, &error)) << error;
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(back, image);
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));

    // The parent folder is never created, so the write has to fail, and the error must carry the
    // full path.
    const std::string nowhere = (dir / "missing" / "shot.png").string();
    EXPECT_FALSE(WritePng(nowhere, 2, 2, image, &error));
    EXPECT_NE(error.find(nowhere), std::string::npos);
    // A 3 by 3 image needs 36 bytes and this one has 16. The refusal must come before the existing
    // file is touched, which the read below confirms.
    EXPECT_FALSE(WritePng(path, 3, 3, image, &error)) << "too few pixels for the size";
    EXPECT_TRUE(ReadPng(path, &w, &h, &back, &error)) << "the earlier file is untouched";
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace frontend
