// SDL events into the platform's input: debug keys, presses and releases through the letterbox (with a
// high-DPI window, whose mouse points are two device pixels each), and the cases that would leave a
// button stuck.
#include <gtest/gtest.h>

#include "frontend/InputMapper.h"

namespace frontend {
namespace {

using platform::Key;
using platform::PointerPhase;

SDL_Event KeyDown(SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

SDL_Event WindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

TEST(InputMapper, DebugKeysGoDownOnceAndOthersAreIgnored) {
    InputMapper mapper;
    platform::Input input;
    const struct {
        SDL_Keycode Sdl;
        Key Platform;
    } keys[] = {{SDLK_SPACE, Key::Space}, {SDLK_q, Key::Q},    {SDLK_o, Key::O},          {SDLK_c, Key::C},
                {SDLK_F12, Key::F12},     {SDLK_7, Key::Num7}, {SDLK_ESCAPE, Key::Escape}};
    for (const auto& k : keys) {
        EXPECT_EQ(mapper.Handle(KeyDown(k.Sdl), input), InputMapper::Outcome::Handled);
        EXPECT_TRUE(input.GetKeyDown(k.Platform)) << platform::KeyName(k.Platform);
    }
    input.EndFrame();
    EXPECT_EQ(mapper.Handle(KeyDown(SDLK_SPACE, true), input), InputMapper::Outcome::Ignored);
    EXPECT_FALSE(input.GetKeyDown(Key::Space)) << "holding Space is one press, not one per repeat";
    EXPECT_EQ(mapper.Handle(KeyDown(SDLK_CAPSLOCK), input), InputMapper::Outcome::Ignored);
    EXPECT_EQ(KeyFromSdl(SDLK_a), Key::A);
    EXPECT_EQ(KeyFromSdl(SDLK_z), Key::Z);
    EXPECT_EQ(KeyFromSdl(SDLK_F1), Key::F1);
}

struct HighDpiFixture : ::testing::Test {
    // A 640 x 480 point window on a display of two pixels per point: 1280 x 960 device pixels, the game
    // area 540 x 960 pixels starting 370 pixels from the left.
    InputMapper mapper;
    platform::Input input;
    void SetUp() override {
        Letterbox box = Letterbox::Fit({1280, 960}, {9, 16});
        box.GameSize = box.Size;
        mapper.SetLetterbox(box, {2.0f, 2.0f});
    }
};

TEST_F(HighDpiFixture, PressAndReleaseArriveInGamePixels) {
    EXPECT_EQ(mapper.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 320, 240), input), InputMapper::Outcome::Handled);
    EXPECT_EQ(mapper.Handle(Mouse(SDL_MOUSEMOTION, 330, 250), input), InputMapper::Outcome::Handled);
    EXPECT_EQ(input.PointerPosition(), glm::vec2(290, 500));
    EXPECT_EQ(mapper.Handle(Mouse(SDL_MOUSEBUTTONUP, 330, 250), input), InputMapper::Outcome::Handled);
    ASSERT_EQ(input.PointerEvents().size(), 2u);
    EXPECT_EQ(input.PointerEvents()[0].phase, PointerPhase::Down);
    EXPECT_EQ(input.PointerEvents()[0].position, glm::vec2(270, 480));
    EXPECT_EQ(input.PointerEvents()[1].phase, PointerPhase::Up);
    EXPECT_EQ(input.PointerEvents()[1].position, glm::vec2(290, 500));
    EXPECT_FALSE(input.PointerHeld());
}

TEST_F(HighDpiFixture, BarsAndOtherButtonsPressNothing) {
    EXPECT_EQ(mapper.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 100, 240), input), InputMapper::Outcome::Ignored);
    EXPECT_EQ(mapper.Handle(Mouse(SDL_MOUSEBUTTONUP, 100, 240), input), InputMapper::Outcome::Ignored);
    EXPECT_EQ(mapper.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 320, 240, SDL_BUTTON_RIGHT), input),
              InputMapper::Outcome::Ignored);
    EXPECT_TRUE(input.PointerEvents().empty());
}

TEST_F(HighDpiFixture, AReleaseIsNeverLost) {
    // Dragged off the game area into the bar: the drag follows along the edge and the release still
    // comes, on the edge.
    mapper.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 320, 240), input);
    mapper.Handle(Mouse(SDL_MOUSEMOTION, 50, 240), input);
    EXPECT_EQ(input.PointerPosition(), glm::vec2(0, 480));
    EXPECT_TRUE(input.PointerHeld());
    mapper.Handle(Mouse(SDL_MOUSEBUTTONUP, 50, 240), input);
    ASSERT_EQ(input.PointerEvents().size(), 2u);
    EXPECT_EQ(input.PointerEvents()[1].position, glm::vec2(0, 480));
    input.EndFrame();

    // The window loses focus mid-press (another window took it): released where the pointer was.
    mapper.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 300, 100), input);
    mapper.Handle(Mouse(SDL_MOUSEMOTION, 310, 120), input);
    mapper.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), input);
    ASSERT_EQ(input.PointerEvents().size(), 2u);
    EXPECT_EQ(input.PointerEvents()[1].phase, PointerPhase::Up);
    EXPECT_EQ(input.PointerEvents()[1].position, glm::vec2(250, 240));
    // Its real release, when it comes, does not release twice.
    EXPECT_EQ(mapper.Handle(Mouse(SDL_MOUSEBUTTONUP, 310, 120), input), InputMapper::Outcome::Ignored);
    EXPECT_EQ(input.PointerEvents().size(), 2u);
}

TEST(InputMapper, WindowEventsAskToQuitOrResize) {
    InputMapper mapper;
    platform::Input input;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(mapper.Handle(quit, input), InputMapper::Outcome::Quit);
    EXPECT_EQ(mapper.Handle(WindowEvent(SDL_WINDOWEVENT_CLOSE), input), InputMapper::Outcome::Quit);
    EXPECT_EQ(mapper.Handle(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED), input), InputMapper::Outcome::Resized);
}

}  // namespace
}  // namespace frontend
