#pragma once
// How the game's window opens: size, vsync, drawing quality and multisampling, the HUD font and sprite
// folder, the light.
#include <string>

#include <glm/vec2.hpp>

#include "frontend/RenderQuality.h"
#include "frontend/SceneLighting.h"

namespace frontend {

struct WindowOptions {
    std::string Title = "Parkloop";
    /// Size the window opens at; the game keeps its 9:16 shape inside it. [Units: window points]
    /// [Limit: > 0]
    int Width = 540;
    int Height = 960;
    /// Width over height of the game's screen.
    glm::vec2 Aspect{9.0f, 16.0f};
    bool VSync = true;
    bool Resizable = true;
    /// Kept off screen (tests and screenshots on a virtual display).
    bool Hidden = false;
    /// Full or fast drawing; Auto chooses fast on a software rasterizer (see RenderQuality).
    RenderQuality Quality = RenderQuality::Auto;
    /// Samples per pixel for smooth edges at Full quality; 0 or 1 turns multisampling off.
    /// [Limit: 0..16]
    int Samples = 4;
    /// At Fast quality on a high-DPI display, draw the game at its size in window points and stretch
    /// it over the device pixels (the HUD's text a little softer for it).
    bool FastAtPointSize = true;
    /// At Fast quality, show each frame at the start of the next Render: a software renderer's threads
    /// finish drawing it while the world steps the next frame, as a GPU runs a frame behind the CPU.
    /// A frame reaches the screen one step later.
    bool FastOverlapsFrames = true;
    /// At Fast quality on a software renderer without multisampling, draw the upper part of the scene
    /// in a second GL context on a thread of its own (see UpperHalfDrawer): the rasterizer's set-up of
    /// a crowd's triangles is shared by two threads. The picture is the same either way.
    bool FastSplitsFrames = true;
    /// At Fast quality on a software renderer, issue the window's GL calls on a thread of its own (see
    /// DrawThread): each frame is gathered on the caller's thread and drawn there while the caller goes
    /// on with the next step. The picture is the same either way.
    bool FastDrawsOnThread = true;
    /// With a draw thread, show each finished frame from a GL context and a thread of their own (see
    /// WindowPresenter) instead of at the start of the next frame's drawing: the drawing context then
    /// never waits for the rasterizer to finish a frame before it takes the next.
    bool FastShowsOnThread = true;
    /// Whether it is used only while frames drawn with it time faster than without (see FasterWay);
    /// off, it draws every frame of many triangles (tests that compare pictures).
    bool FastSplitsByTiming = true;
    /// Samples per pixel at Fast quality. A software rasterizer tests depth and coverage per sample,
    /// which at 4 samples cost it a third of its frame time. [Limit: 0..16]
    int FastSamples = 0;
    /// The HUD's TrueType font; the second is tried when the first cannot be opened.
    std::string FontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    std::string FallbackFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    /// A folder of NAME.png sprites that add to or replace the built-in ones; empty for none.
    std::string SpriteFolder;
    SceneLighting Lighting;
};

}  // namespace frontend
