// The letterbox: the 9:16 game area inside windows of every shape, and window points mapped to game
// screen points (and back) as pointer events and the HUD need them.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/Letterbox.h"

namespace frontend {
namespace {

struct FitCase {
    std::string Name;
    glm::vec2 Window;
    glm::vec2 Origin;
    glm::vec2 Size;
};

TEST(Letterbox, FitsTheLargestCentredPortraitArea) {
    const glm::vec2 game(540.0f, 960.0f);
    const std::vector<FitCase> cases = {
        {"exact", {540, 960}, {0, 0}, {540, 960}},
        {"twice as big", {1080, 1920}, {0, 0}, {1080, 1920}},
        {"wide: bars left and right", {1280, 960}, {370, 0}, {540, 960}},
        {"tall: bars above and below", {540, 1200}, {0, 120}, {540, 960}},
        {"landscape screen", {1920, 1080}, {656, 0}, {608, 1080}},
        {"odd sizes stay on whole pixels", {1001, 999}, {219, 0}, {562, 999}},
    };
    for (const FitCase& c : cases) {
        const Letterbox box = Letterbox::Fit(c.Window, game);
        EXPECT_EQ(box.Origin, c.Origin) << c.Name;
        EXPECT_EQ(box.Size, c.Size) << c.Name;
        EXPECT_LE(box.Origin.x + box.Size.x, c.Window.x) << c.Name;
        EXPECT_LE(box.Origin.y + box.Size.y, c.Window.y) << c.Name;
    }
    const Letterbox empty = Letterbox::Fit({0, 700}, game);
    EXPECT_EQ(empty.Size, glm::vec2(0.0f));
    EXPECT_FALSE(empty.ToGame({0, 0}).has_value());
    EXPECT_EQ(empty.ToGameClamped({10, 10}), glm::vec2(0.0f));
}

struct MapCase {
    std::string Name;
    glm::vec2 Window;
    std::optional<glm::vec2> Game;
};

TEST(Letterbox, MapsWindowPointsIntoTheGameScreen) {
    // A 1280 x 960 window: the 540 x 960 area starts 370 from the left.
    const Letterbox box = Letterbox::Fit({1280, 960}, {540, 960});
    const std::vector<MapCase> cases = {
        {"top-left corner", {370, 0}, glm::vec2(0, 0)},
        {"centre", {640, 480}, glm::vec2(270, 480)},
        {"last pixel", {909.5f, 959.5f}, glm::vec2(539.5f, 959.5f)},
        {"left bar", {369, 480}, std::nullopt},
        {"right bar", {910, 480}, std::nullopt},
        {"below the window", {640, 961}, std::nullopt},
    };
    for (const MapCase& c : cases) {
        const auto game = box.ToGame(c.Window);
        ASSERT_EQ(game.has_value(), c.Game.has_value()) << c.Name;
        if (game) {
            EXPECT_FLOAT_EQ(game->x, c.Game->x) << c.Name;
            EXPECT_FLOAT_EQ(game->y, c.Game->y) << c.Name;
            EXPECT_EQ(box.ToWindow(*game), c.Window) << c.Name << " back again";
        }
    }
    EXPECT_EQ(box.ToGameClamped({10, 480}), glm::vec2(0, 480)) << "a release in the bar lands on the edge";
    EXPECT_EQ(box.ToGameClamped({2000, -5}), glm::vec2(540, 0));
}

TEST(Letterbox, ScalesWhenTheGameScreenIsLogical) {
    // A game laid out for 1080 x 1920 shown in a 540 x 960 window: each window unit is two game pixels.
    const Letterbox box = Letterbox::Fit({540, 960}, {1080, 1920});
    EXPECT_FLOAT_EQ(box.Scale(), 0.5f);
    EXPECT_EQ(box.ToGame({100, 200}), glm::vec2(200, 400));
    EXPECT_EQ(box.ToWindow({1080, 1920}), glm::vec2(540, 960));
}

}  // namespace
}  // namespace frontend
