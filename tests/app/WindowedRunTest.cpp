// Runs the real game in a window on a virtual display (xvfb-run, installed by the set-up script) with
// scripted input, and checks from two screenshots that the park is drawn and alive.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#ifdef PARKLOOP_HAS_WINDOW
#include "frontend/PngFile.h"
#endif

namespace fs = std::filesystem;

namespace {
#ifdef PARKLOOP_HAS_WINDOW
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    std::uint32_t At(int x, int y) const {
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        return (p[0] << 16) | (p[1] << 8) | p[2];
    }
};

class WindowedRun : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "xvfb-run is missing: run scripts/setup.sh";
        }
        dir = fs::temp_directory_path() / ("parkloop-window-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "input.txt") << "# buy a few guests for free, as a player pressing C would\n"
                                            "1.5 key C\n2 key C\n2.5 key C\n3 key C\n3.5 key C\n";
    }
    void TearDown() override {
        if (!dir.empty())
            fs::remove_all(dir);
    }
    Image Shoot(const std::string& name, double seconds) {
        fs::path shot = dir / (name + ".png");
        std::string cmd = "xvfb-run -a -s '-screen 0 1280x1024x24' '" + std::string(PARKLOOP_BINARY) +
                          "' --seconds " + std::to_string(seconds) + " --seed 5 --save '" +
                          (dir / (name + ".sqlite3")).string() + "' --input '" +
                          (dir / "input.txt").string() + "' --screenshot '" + shot.string() + "' >'" +
                          (dir / (name + ".out")).string() + "' 2>&1";
        int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
        Image img;
        std::string error;
        EXPECT_TRUE(frontend::ReadPng(shot.string(), &img.width, &img.height, &img.rgba, &error)) << error;
        return img;
    }
};
#endif
}  // namespace

#ifdef PARKLOOP_HAS_WINDOW
TEST_F(WindowedRun, TheParkIsDrawnAndMoves) {
    Image a = Shoot("a", 12.0);
    Image b = Shoot("b", 14.0);
    ASSERT_GT(a.width, 0);
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    EXPECT_LT(a.width, a.height) << "a portrait window";

    // Not a uniform frame: the middle of the screen (below the HUD buttons) shows many colours, and most
    // of it is not the sky colour of the corner.
    const std::uint32_t sky = a.At(a.width - 2, a.height / 2);
    std::set<std::uint32_t> colours;
    int notSky = 0, total = 0;
    for (int y = a.height / 4; y < a.height * 3 / 4; y += 3) {
        for (int x = 0; x < a.width; x += 3) {
            colours.insert(a.At(x, y));
            notSky += a.At(x, y) != sky;
            ++total;
        }
    }
    EXPECT_GT(colours.size(), 50u) << "the frame is (nearly) uniform";
    EXPECT_GT(notSky, total / 10) << "the middle of the screen shows no park";

    // Alive: guests walk and rides turn between the two moments.
    int changed = 0;
    for (int y = 0; y < a.height; y += 2) {
        for (int x = 0; x < a.width; x += 2) changed += a.At(x, y) != b.At(x, y);
    }
    EXPECT_GT(changed, 200) << "nothing moved between the two screenshots";
}
#endif
