/*
 * Builds a ready-made park scene in a World: a camera, ground, a ring-shaped path, a turning
 * carousel, trees, a glass kiosk, walking guests and, if asked for, a HUD with fixed texts.
 * BuildDemoScene is the way in, and the helpers above it each add one kind of thing. Solid objects
 * go through Shape and HUD elements through Widget, which return the new component for the caller
 * to adjust. After building, the scene moves through its components, with CircleWalker and Spinner
 * advancing by the frame's delta time. The path, the carousel and the guests' circles share the
 * centre (0, 0, 4), written out in each place, so they must be moved together.
 */
#include "DemoScene.h"

#include <cmath>
#include <string>

#include <glm/gtc/constants.hpp>

#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Trail.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UIText.h"

namespace frontend::demo {

using namespace platform;

namespace {

Material Paint(glm::vec4 colour, const char* name = "") {
    Material m;
    m.Name = name;
    m.Color = colour;
    return m;
}

// The position is local to the parent, and a null parent makes a top-level object. The returned
// renderer is how callers turn the shape, change its material or switch off its shadow.
MeshRenderer& Shape(World& world, SceneObject* parent, const char* name, MeshKind kind, glm::vec3 at,
                    glm::vec3 size, glm::vec4 colour) {
    SceneObject& o = world.CreateObject(name, parent);
    o.GetTransform().SetLocalPosition(at);
    return o.AddComponent<MeshRenderer>(kind, size, Paint(colour));
}

/// Walks its object round a circle, turning to face the way it goes.
class CircleWalker : public Component {
    PARKLOOP_COMPONENT(CircleWalker)
public:
    CircleWalker(float radius, float speed, float phase) : _radius(radius), _speed(speed), _angle(phase) {}

protected:
    void OnFrame() override {
        // Dividing by the radius turns a speed along the ground into radians per second, so the
        // radius must not be zero. A speed of 1.6 on a radius of 7 gives about 0.23, a lap in some
        // 27 seconds.
        _angle += _speed / _radius * GetWorld().GetTime().DeltaTime();
        const glm::vec3 at(std::cos(_angle) * _radius, 0.0f, std::sin(_angle) * _radius + 4.0f);
        Transform& t = GetTransform();
        t.SetPosition(at);
        // The offset is the derivative of the circle's position by angle, so the target lies one
        // unit ahead along the tangent. At angle 0 the walker stands on the +x side and faces +z.
        t.LookAt(at + glm::vec3(-std::sin(_angle), 0.0f, std::cos(_angle)));
    }

private:
    float _radius, _speed, _angle;
};

/// Turns its object about the vertical axis.
class Spinner : public Component {
    PARKLOOP_COMPONENT(Spinner)
public:
    explicit Spinner(float degreesPerSecond) : _rate(degreesPerSecond) {}

protected:
    void OnFrame() override {
        // The angle is kept in degrees here, unlike CircleWalker's radians. At the carousel's rate
        // of 40 a full turn takes 9 seconds.
        _angle += _rate * GetWorld().GetTime().DeltaTime();
        GetTransform().SetLocalEulerAngles({0.0f, _angle, 0.0f});
    }

private:
    float _rate, _angle = 0.0f;
};

void BuildCarousel(World& world, glm::vec3 at) {
    SceneObject& root = world.CreateObject("Carousel");
    root.GetTransform().SetPosition(at);
    Shape(world, &root, "Base", MeshKind::Cylinder, {0, 0.15f, 0}, {5.0f, 0.3f, 5.0f},
          {0.93f, 0.86f, 0.72f, 1});
    Shape(world, &root, "Roof", MeshKind::Cone, {0, 3.4f, 0}, {5.6f, 1.6f, 5.6f}, {0.93f, 0.24f, 0.3f, 1});
    Shape(world, &root, "Pole", MeshKind::Cylinder, {0, 1.5f, 0}, {0.4f, 3.0f, 0.4f}, {0.98f, 0.8f, 0.2f, 1});
    // Only children of the ring turn. The rods and horses hang from it, while the base, roof, pole
    // and bulbs belong to the root and stand still.
    SceneObject& ring = world.CreateObject("Ring", &root);
    ring.AddComponent<Spinner>(40.0f);
    for (int i = 0; i < 8; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / 8.0f;
        const glm::vec3 p(std::cos(a) * 1.9f, 0.0f, std::sin(a) * 1.9f);
        Shape(world, &ring, "Rod", MeshKind::Cylinder, p + glm::vec3(0, 1.5f, 0), {0.08f, 3.0f, 0.08f},
              {0.95f, 0.95f, 0.95f, 1});
        MeshRenderer& horse =
            Shape(world, &ring, "Horse", MeshKind::Box, p + glm::vec3(0, 1.0f, 0), {0.35f, 0.45f, 0.9f},
                  i % 2 ? glm::vec4(0.98f, 0.98f, 0.98f, 1) : glm::vec4(0.35f, 0.72f, 0.98f, 1));
        // Turning by minus the angle points the horse's x axis away from the pole, so its long z
        // side, 0.9, lies along the circle it rides.
        horse.GetTransform().SetLocalEulerAngles({0.0f, -glm::degrees(a), 0.0f});
    }
    // Bulbs along the roof's rim glow in their own colour.
    for (int i = 0; i < 12; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / 12.0f;
        MeshRenderer& bulb =
            Shape(world, &root, "Bulb", MeshKind::Sphere, {std::cos(a) * 2.75f, 2.62f, std::sin(a) * 2.75f},
                  glm::vec3(0.22f), {1.0f, 0.85f, 0.3f, 1});
        // This is a copy, so the glow takes effect only when SetMaterial hands it back.
        Material m = bulb.GetMaterial();
        m.Emissive = true;
        m.Emission = 0.8f;
        bulb.SetMaterial(m);
        bulb.SetCastsShadow(false);
    }
    SceneObject& sparkles = world.CreateObject("Sparkles", &root);
    sparkles.GetTransform().SetLocalPosition({0, 4.4f, 0});
    ParticleEmission e;
    e.Kind = "sparkle";
    e.Sprite = "spark";
    // At 12 a second and a lifetime of 1.2 seconds, about 14 sparkles are in the air at once.
    e.Rate = 12.0f;
    e.Duration = 1.0f;
    e.Loop = true;
    e.Lifetime = 1.2f;
    e.Speed = 1.2f;
    e.SpreadAngle = 70.0f;
    e.StartSize = 0.5f;
    e.EndSize = 0.1f;
    e.StartColor = {1.0f, 0.95f, 0.5f, 1.0f};
    e.EndColor = {1.0f, 0.6f, 0.9f, 0.0f};
    e.Radius = 0.5f;
    sparkles.AddComponent<ParticleEffect>(e, true);
}

void BuildTree(World& world, glm::vec3 at, float height) {
    SceneObject& tree = world.CreateObject("Tree");
    tree.GetTransform().SetPosition(at);
    // Every measure scales with the height. With shapes centred on their position, the trunk
    // reaches from 0 to 0.5 of it and the leaves from 0.3 to 1.1, so the two overlap and the tree
    // ends slightly taller than the height given.
    Shape(world, &tree, "Trunk", MeshKind::Cylinder, {0, height * 0.25f, 0}, {0.35f, height * 0.5f, 0.35f},
          {0.55f, 0.36f, 0.22f, 1});
    Shape(world, &tree, "Leaves", MeshKind::Cone, {0, height * 0.7f, 0},
          {height * 0.6f, height * 0.8f, height * 0.6f}, {0.2f, 0.6f, 0.3f, 1});
}

void BuildGuest(World& world, int index, const DemoSceneOptions& options) {
    static const glm::vec4 shirts[] = {{0.95f, 0.35f, 0.35f, 1},
                                       {0.3f, 0.6f, 0.95f, 1},
                                       {0.98f, 0.8f, 0.25f, 1},
                                       {0.55f, 0.85f, 0.4f, 1},
                                       {0.8f, 0.45f, 0.9f, 1}};
    SceneObject& guest = world.CreateObject("Guest " + std::to_string(index));
    // Four lanes, at radius 7.0, 7.7, 8.4 and 9.1. Speeds repeat every five guests instead, so
    // neighbours in a lane, such as guests 0 and 4, walk at 1.6 and 2.0.
    const float lane = 7.0f + static_cast<float>(index % 4) * 0.7f;
    guest.AddComponent<CircleWalker>(lane, 1.6f + 0.1f * static_cast<float>(index % 5),
                                     static_cast<float>(index) * 0.61f);
    // This is the lane's point at angle 0. It holds until the walker's first OnFrame, which places
    // the guest by its own phase.
    guest.GetTransform().SetPosition({lane, 0.0f, 4.0f});
    // A caller's figure replaces the body, head and hat only; the walker, trail and emoji are
    // added either way.
    if (options.Figure) {
        options.Figure(world, guest, index);
    } else {
        Shape(world, &guest, "Body", MeshKind::Capsule, {0, 0.55f, 0}, {0.36f, 1.1f, 0.36f},
              shirts[index % 5]);
        Shape(world, &guest, "Head", MeshKind::Sphere, {0, 1.32f, 0}, glm::vec3(0.36f),
              {0.98f, 0.82f, 0.66f, 1})
            .SetCastsShadow(false);
        Shape(world, &guest, "Hat", MeshKind::Cone, {0, 1.62f, 0}, {0.32f, 0.3f, 0.32f},
              shirts[(index + 2) % 5])
            .SetCastsShadow(false);
    }
    if (options.Trails) {
        SceneObject& tail = world.CreateObject("Trail", &guest);
        tail.GetTransform().SetLocalPosition({0, 0.5f, 0});
        tail.AddComponent<Trail>(0.6f, 0.25f, glm::vec4(1.0f, 1.0f, 1.0f, 0.55f));
    }
    // Guests 0, 7, 14 and so on get an emoji. Sevenfold indices alternate between even and odd, so
    // 0 is happy, 7 sad and 14 happy again.
    if (index % 7 == 0) {
        SceneObject& emoji = world.CreateObject("Emoji", &guest);
        emoji.GetTransform().SetLocalPosition({0, 2.1f, 0});
        ParticleEmission e;
        e.Kind = index % 2 ? "emoji_sad" : "emoji_happy";
        e.Sprite = e.Kind;
        e.BurstCount = 1;
        e.Duration = 1.5f;
        e.Loop = true;
        // Shorter than the 1.5 second loop, so one picture has faded out before the next burst.
        e.Lifetime = 1.4f;
        e.Speed = 0.4f;
        e.StartSize = 0.7f;
        e.EndSize = 0.9f;
        e.StartColor = glm::vec4(1.0f);
        e.EndColor = {1, 1, 1, 0};
        e.FollowObject = true;
        emoji.AddComponent<ParticleEffect>(e, true);
    }
}

// The one anchor point is passed three times, so the element is fixed to a single point of its
// parent and keeps the given size. Offsets run right and down: at the bottom edge, anchor y 1, a
// negative y moves the element up into view.
UIRect& Widget(World& world, SceneObject& parent, const std::string& name, glm::vec2 anchor,
               glm::vec2 position, glm::vec2 size) {
    SceneObject& o = world.CreateObject(name, &parent);
    UIRect& r = o.AddComponent<UIRect>();
    r.Set(anchor, anchor, anchor, position, size);
    return r;
}

void BuildHud(World& world) {
    SceneObject& root = world.CreateObject("HUD");
    root.AddComponent<UICanvas>();  // laid out for 1080 x 1920

    // Coins at the top.
    UIRect& coins = Widget(world, root, "Coins", {0.5f, 0.0f}, {0.0f, 70.0f}, {460.0f, 110.0f});
    coins.Object().AddComponent<UIImage>().SetColor({0.0f, 0.0f, 0.0f, 0.35f});
    UIRect& coinIcon =
        Widget(world, coins.Object(), "Coin Icon", {0.0f, 0.5f}, {20.0f, 0.0f}, {84.0f, 84.0f});
    coinIcon.SetPivot({0.0f, 0.5f});
    coinIcon.Object().AddComponent<UIImage>().SetSprite("coin");
    UIRect& count =
        Widget(world, coins.Object(), "Coin Count", {0.5f, 0.5f}, {40.0f, 0.0f}, {330.0f, 100.0f});
    UIText& text = count.Object().AddComponent<UIText>();
    text.SetText("1234567");
    text.SetFontSize(64.0f);
    text.SetColor(glm::vec4(1.0f));

    // Progress of the level.
    UIRect& bar = Widget(world, root, "Progress", {0.5f, 0.0f}, {0.0f, 210.0f}, {700.0f, 36.0f});
    bar.Object().AddComponent<UIImage>().SetColor({0.1f, 0.1f, 0.2f, 0.45f});
    UISlider& slider = bar.Object().AddComponent<UISlider>();
    // The bar only displays progress, so it must not react to touch.
    slider.SetInteractable(false);
    slider.SetValue(0.62f);

    // Switch attractions.
    for (int side = 0; side < 2; ++side) {
        UIRect& arrow = Widget(world, root, side ? "Arrow Right" : "Arrow Left", {side ? 1.0f : 0.0f, 0.5f},
                               {side ? -90.0f : 90.0f, -120.0f}, {120.0f, 120.0f});
        arrow.Object().AddComponent<UIImage>().SetSprite(side ? "arrow_right" : "arrow_left");
        arrow.Object().AddComponent<UIButton>();
    }

    // The four upgrades along the bottom; the last cannot be afforded.
    const char* names[4] = {kAddGuestButton, "Button Merge Guests", "Button Add Seat", kLockedButton};
    const char* icons[4] = {"guest", "merge", "seat", "merge"};
    const char* prices[4] = {"50$", "1.2K$", "250$", "10K$"};
    for (int i = 0; i < 4; ++i) {
        // The centres fall at -390, -130, 130 and 390. With a width of 230 that leaves gaps of 30,
        // and the outer edges at 505 stay inside the half width of 540.
        UIRect& b = Widget(world, root, names[i], {0.5f, 1.0f},
                           {-390.0f + 260.0f * static_cast<float>(i), -170.0f}, {230.0f, 230.0f});
        b.Object().AddComponent<UIImage>().SetColor(kButtonColor);
        UIButton& button = b.Object().AddComponent<UIButton>();
        button.SetInteractable(i != 3);
        UIRect& icon = Widget(world, b.Object(), "Icon", {0.5f, 0.0f}, {0.0f, 28.0f}, {110.0f, 110.0f});
        icon.Object().AddComponent<UIImage>().SetSprite(icons[i]);
        UIRect& price = Widget(world, b.Object(), "Price", {0.5f, 1.0f}, {0.0f, -18.0f}, {220.0f, 70.0f});
        UIText& p = price.Object().AddComponent<UIText>();
        p.SetText(prices[i]);
        p.SetFontSize(48.0f);
        p.SetColor(glm::vec4(1.0f));
    }

    // The speed control.
    UIRect& speed = Widget(world, root, "Speed", {1.0f, 1.0f}, {-110.0f, -440.0f}, {150.0f, 150.0f});
    speed.Object().AddComponent<UIImage>().SetColor({0.98f, 0.55f, 0.2f, 1.0f});
    speed.Object().AddComponent<UIButton>();
    UIRect& speedIcon = Widget(world, speed.Object(), "Icon", {0.5f, 0.5f}, {0.0f, 0.0f}, {90.0f, 90.0f});
    speedIcon.Object().AddComponent<UIImage>().SetSprite("speed");
}

}  // namespace

void BuildDemoScene(World& world, const DemoSceneOptions& options) {
    SceneObject& eye = world.CreateObject("Main Camera");
    eye.GetTransform().SetPosition({0.0f, 15.0f, -13.0f});
    // LookAt aims from where the camera stands, so the position has to be set first.
    eye.GetTransform().LookAt({0.0f, 0.0f, 5.0f});
    Camera& camera = eye.AddComponent<Camera>();
    camera.SetFieldOfView(50.0f);
    camera.SetClipPlanes(0.5f, 200.0f);

    MeshRenderer& ground =
        Shape(world, nullptr, "Ground", MeshKind::Plane, {0, 0, 10}, {80.0f, 1.0f, 80.0f}, kGroundColor);
    ground.SetCastsShadow(false);
    SceneObject& path = world.CreateObject("Path");
    path.GetTransform().SetPosition({0, 0.01f, 4.0f});
    for (int i = 0; i < 24; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / 24.0f;
        // The tiles' radius, 8.05, is the middle of the guests' lanes, and their width of 2.2
        // covers 6.95 to 9.15, just past the outermost lanes. Each is 3.0 long but only about 2.1
        // from the next, so they overlap and leave no gaps on the bend.
        MeshRenderer& tile =
            Shape(world, &path, "Tile", MeshKind::Box, {std::cos(a) * 8.05f, 0.0f, std::sin(a) * 8.05f},
                  {2.2f, 0.04f, 3.0f}, {0.93f, 0.84f, 0.66f, 1});
        tile.GetTransform().SetLocalEulerAngles({0, -glm::degrees(a), 0});
        tile.SetCastsShadow(false);
    }
    BuildCarousel(world, {0.0f, 0.0f, 4.0f});
    for (int i = 0; i < 9; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / 9.0f + 0.3f;
        // The trees' circle is centred at z 6, two units behind the path's. Its nearest point is
        // still 10.5 from the path's centre, clear of the tiles. Heights cycle through 2.2, 2.6
        // and 3.0.
        BuildTree(world, {std::cos(a) * 12.5f, 0.0f, std::sin(a) * 12.5f + 6.0f},
                  2.2f + 0.4f * static_cast<float>(i % 3));
    }
    // A glass kiosk, drawn see-through after the solid scene.
    MeshRenderer& glass = Shape(world, nullptr, "Kiosk", MeshKind::Box, {-4.5f, 0.8f, -2.0f},
                                {1.6f, 1.6f, 1.6f}, {0.6f, 0.85f, 1.0f, 0.45f});
    Material m = glass.GetMaterial();
    m.Transparent = true;
    glass.SetMaterial(m);
    // Zero guests leaves the rest of the scene as it is. The index alone decides a guest's lane,
    // speed, phase and colours, so the same options give the same crowd.
    for (int i = 0; i < options.Guests; ++i) BuildGuest(world, i, options);
    if (options.Hud)
        BuildHud(world);
}

}  // namespace frontend::demo
