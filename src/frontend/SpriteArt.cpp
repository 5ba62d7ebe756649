/*
 * Builds small pictures from formulas instead of image data. Each shape function returns a closure
 * giving the distance from a point to an outline, and Union and Subtract join such closures into
 * larger ones. Canvas evaluates a closure at the pixel centres and layers colours in call order,
 * holding premultiplied values until Take turns them into straight-alpha bytes. Paint gives each
 * sprite a fresh Canvas and collects the results in a list. Coordinates run 0..1 with y down, so
 * the same numbers work on a 64 or a 96 pixel canvas.
 */
#include "frontend/SpriteArt.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace frontend {

namespace {

using glm::vec2;
using glm::vec4;

/// Signed distance in sprite units (0..1 across the sprite); negative inside.
using Shape = std::function<float(vec2)>;

Shape Circle(vec2 c, float r) {
    return [=](vec2 p) { return glm::length(p - c) - r; };
}
// A line with round ends: `r` is half the stroke's thickness, measured from the nearest point
// between a and b.
Shape Segment(vec2 a, vec2 b, float r) {
    return [=](vec2 p) {
        const vec2 pa = p - a, ba = b - a;
        // `h` is how far along the line the nearest point lies, clamped so that points past an end
        // measure to that end. The 1e-9 floor keeps the division defined when a equals b, which
        // then gives a circle.
        const float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-9f), 0.0f, 1.0f);
        return glm::length(pa - ba * h) - r;
    };
}
// `half` is the half size with the rounding included, so `r` should not exceed the smaller half.
Shape RoundBox(vec2 c, vec2 half, float r) {
    return [=](vec2 p) {
        // Shrinks the box by `r` and lets the final `- r` grow it back with round corners. For
        // half 0.5 and r 0.12, the centre gives q = -0.38 and a distance of -0.38 - 0.12 = -0.5.
        const vec2 q = glm::abs(p - c) - half + vec2(r);
        return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
    };
}
Shape Ellipse(vec2 c, vec2 radii) {
    // Not exact, but close enough near the edge for the small eyes it draws.
    return [=](vec2 p) {
        // Measures in a space where the ellipse is a unit circle, then scales back by the smaller
        // radius. With radii 0.05 and 0.075, a point 0.015 above the top has length 1.2 and reads
        // 0.01, so the edge is a little softer along the longer axis.
        const vec2 q = (p - c) / radii;
        return (glm::length(q) - 1.0f) * std::min(radii.x, radii.y);
    };
}
// Closed outline through `pts`, in either winding and possibly concave. It needs at least one
// point, and neighbouring points must differ because each edge divides by its squared length.
Shape Polygon(std::vector<vec2> pts) {
    return [pts](vec2 p) {
        // Kept squared through the loop so that a single square root at the end is enough.
        float d = glm::dot(p - pts[0], p - pts[0]);
        float s = 1.0f;
        // `j` trails `i` by one and starts at the last point, so the closing edge is covered too.
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i, ++i) {
            const vec2 e = pts[j] - pts[i], w = p - pts[i];
            const vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
            d = std::min(d, glm::dot(b, b));
            // An edge counts as a crossing when it spans the height of p and p lies on the proper
            // side of it. Each crossing flips the sign, so an odd number means inside. The >= and
            // < pair makes a corner shared by two edges count consistently.
            const bool c1 = p.y >= pts[i].y, c2 = p.y<pts[j].y, c3 = e.x * w.y> e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3))
                s = -s;
        }
        return s * std::sqrt(d);
    };
}
// The nearer of two outlines wins. Both operands are held by value, so `s = Union(s, ...)` can
// grow a shape step by step without referring to itself.
Shape Union(Shape a, Shape b) {
    return [=](vec2 p) { return std::min(a(p), b(p)); };
}
// Negating b turns it inside out, so a point is inside only when it is in a and outside b.
Shape Subtract(Shape a, Shape b) {
    return [=](vec2 p) { return std::max(a(p), -b(p)); };
}
/// A stroke along an arc of a circle from angle a0 to a1 (radians, 0 = +x, y down).
Shape Arc(vec2 c, float radius, float a0, float a1, float width) {
    return [=](vec2 p) {
        const vec2 d = p - c;
        float a = std::atan2(d.y, d.x);
        // Working from the middle and half the sweep makes the order of a0 and a1 irrelevant.
        const float mid = 0.5f * (a0 + a1), half = 0.5f * std::abs(a1 - a0);
        // Wraps the difference into -pi..pi, so sweeps across the atan2 seam work. For -20 to -270
        // degrees, mid is -145 and half is 125; a point at 180 gives 325, which wraps to -35 and
        // lies on the arc.
        float rel = std::remainder(a - mid, glm::two_pi<float>());
        if (std::abs(rel) <= half)
            return std::abs(glm::length(d) - radius) - width;
        // Beyond the sweep, the nearer end point is used, which gives the stroke round caps of
        // radius `width`.
        const float end = mid + (rel > 0 ? half : -half);
        const vec2 e = c + radius * vec2(std::cos(end), std::sin(end));
        return glm::length(p - e) - width;
    };
}
// Corners alternate between the outer and inner radius, starting straight up because -90 degrees
// is up with y down. Five points give ten corners, 36 degrees apart.
Shape Star(vec2 c, float outer, float inner, int points, float turn = 0.0f) {
    std::vector<vec2> pts;
    for (int i = 0; i < points * 2; ++i) {
        const float a = turn - glm::half_pi<float>() + glm::pi<float>() * static_cast<float>(i) / points;
        const float r = (i % 2 == 0) ? outer : inner;
        pts.push_back(c + r * vec2(std::cos(a), std::sin(a)));
    }
    return Polygon(pts);
}
// Two circles for the lobes and a triangle for the tip. At scale `s` it is 0.94 s wide, and it
// reaches 0.35 s above `c` and 0.48 s below.
Shape Heart(vec2 c, float s) {
    return Union(
        Union(Circle(c + vec2(-0.22f, -0.1f) * s, 0.25f * s), Circle(c + vec2(0.22f, -0.1f) * s, 0.25f * s)),
        Polygon({c + vec2(-0.45f, 0.0f) * s, c + vec2(0.45f, 0.0f) * s, c + vec2(0.0f, 0.48f) * s}));
}

// Takes 0xRRGGBB and leaves the colour straight; Canvas multiplies by alpha when painting.
// 0xffd23f becomes about (1, 0.82, 0.25).
vec4 Hex(unsigned rgb, float a = 1.0f) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgb & 0xff) / 255.0f, a};
}

class Canvas {
public:
    explicit Canvas(int side) : _side(side), _px(static_cast<std::size_t>(side * side), vec4(0.0f)) {}

    /// Paints `colour` over the canvas where the shape is, with a one-pixel soft edge.
    void Fill(const Shape& shape, vec4 colour) {
        // Multiplying by the side turns sprite units into pixels. Coverage is 0.5 on the outline,
        // 1 from half a pixel inside and 0 from half a pixel outside.
        Each([&](vec2 p) { return std::clamp(0.5f - shape(p) * static_cast<float>(_side), 0.0f, 1.0f); },
             colour);
    }
    /// Paints with a coverage of its own (glows, gradients).
    void Paint(const std::function<float(vec2)>& coverage, vec4 colour) { Each(coverage, colour); }

    PaintedSprite Take(std::string name) const {
        PaintedSprite s{std::move(name), _side, _side, {}};
        s.Rgba.resize(_px.size() * 4);
        for (std::size_t i = 0; i < _px.size(); ++i) {
            const vec4 c = _px[i];
            // Divides the alpha back out, because PaintedSprite holds straight alpha and
            // SpriteAtlas::Add multiplies it in again. Untouched pixels have alpha 0 and must skip
            // the division.
            const vec4 straight = c.a > 0.0f ? vec4(vec2(c) / c.a, c.z / c.a, c.a) : vec4(0.0f);
            // Adding 0.5 before the cast rounds to the nearest byte: 0.5 becomes 128.
            for (int k = 0; k < 4; ++k)
                s.Rgba[i * 4 + k] =
                    static_cast<std::uint8_t>(std::clamp(straight[k], 0.0f, 1.0f) * 255.0f + 0.5f);
        }
        return s;
    }

private:
    template <class Coverage>
    void Each(const Coverage& coverage, vec4 colour) {
        const float inv = 1.0f / static_cast<float>(_side);
        for (int y = 0; y < _side; ++y) {
            for (int x = 0; x < _side; ++x) {
                // Samples at pixel centres, hence the 0.5, which keeps shapes centred on the
                // sprite symmetric.
                const float a = coverage(vec2((x + 0.5f) * inv, (y + 0.5f) * inv)) * colour.a;
                if (a <= 0.0f)
                    continue;
                vec4& d = _px[static_cast<std::size_t>(y * _side + x)];
                // White at a = 0.25 over opaque red gives (1, 0.25, 0.25, 1): a quarter of the new
                // colour plus three quarters of the old.
                d = vec4(vec2(colour) * a, colour.z * a, a) + d * (1.0f - a);  // premultiplied "over"
            }
        }
    }

    int _side;
    std::vector<vec4> _px;
};

const vec2 kC(0.5f, 0.5f);

// Shared base of the emoji. The 0.46 disc stays visible as a rim of 0.04 around the 0.42 one. Eyes
// and mouth must be filled after this call, or the discs would cover them.
void Face(Canvas& c, unsigned skin, unsigned rim) {
    c.Fill(Circle(kC, 0.46f), Hex(rim));
    c.Fill(Circle(kC, 0.42f), Hex(skin));
    c.Paint(
        [](vec2 p) {
            // An oval highlight at the upper left, half opaque in its middle and fading to nothing
            // at its edge.
            return std::clamp(1.0f - glm::length((p - vec2(0.38f, 0.3f)) / vec2(0.22f, 0.14f)), 0.0f, 1.0f) *
                   0.5f;
        },
        Hex(0xffffff));
}

// The names pushed here are the keys under which SpriteAtlas stores the sprites. "white" must stay
// among them, since SpriteAtlas::Find falls back to it.
std::vector<PaintedSprite> Paint() {
    std::vector<PaintedSprite> out;
    const vec4 white = Hex(0xffffff), ink = Hex(0x3b2a1a);

    {  // plain shapes for widgets
        Canvas c(64);
        // The box touches the sprite's border. Outermost pixel centres along the straight sides
        // are half a pixel inside, so they still get full coverage.
        c.Fill(RoundBox(kC, vec2(0.5f), 0.12f), white);
        out.push_back(c.Take("white"));
    }
    {
        Canvas c(64);
        c.Paint(
            [](vec2 p) {
                // Falls from 1 at the centre to 0 at radius 0.5. Squaring it thins the outer part:
                // halfway out, 0.5 becomes 0.25.
                const float r = std::clamp(1.0f - glm::length(p - kC) * 2.0f, 0.0f, 1.0f);
                return r * r;
            },
            white);
        out.push_back(c.Take("dot"));
    }
    {
        Canvas c(64);
        c.Fill(Circle(kC, 0.48f), white);
        out.push_back(c.Take("circle"));
    }
    {
        Canvas c(64);
        c.Fill(Subtract(Circle(kC, 0.48f), Circle(kC, 0.36f)), white);
        out.push_back(c.Take("ring"));
    }
    {  // four-pointed sparkle with a glow
        Canvas c(96);
        c.Paint(
            [](vec2 p) {
                // The factor 2.2 ends the glow at radius 0.45, before the sprite's border.
                const float r = std::clamp(1.0f - glm::length(p - kC) * 2.2f, 0.0f, 1.0f);
                return r * r * 0.6f;
            },
            white);
        c.Fill(Star(kC, 0.48f, 0.1f, 4), white);
        out.push_back(c.Take("spark"));
    }
    {
        Canvas c(96);
        // Moved down by 0.03 because a star reaches 0.47 above its centre but only about 0.38
        // below. The larger, darker star goes first and remains as an outline.
        c.Fill(Star(kC + vec2(0, 0.03f), 0.47f, 0.2f, 5), Hex(0xd98a00));
        c.Fill(Star(kC + vec2(0, 0.03f), 0.39f, 0.16f, 5), Hex(0xffd23f));
        out.push_back(c.Take("star"));
    }
    {
        Canvas c(96);
        c.Fill(Heart(kC + vec2(0, -0.02f), 1.0f), Hex(0xb3173b));
        c.Fill(Heart(kC + vec2(0, -0.02f), 0.84f), Hex(0xff4b6e));
        out.push_back(c.Take("heart"));
    }
    {  // coin
        Canvas c(96);
        c.Fill(Circle(kC, 0.47f), Hex(0xb86e00));
        // Raised by 0.02 against the disc behind it, so the rim is 0.02 thick at the top and 0.06
        // at the bottom.
        c.Fill(Circle(kC + vec2(0, -0.02f), 0.43f), Hex(0xffc21a));
        c.Fill(Subtract(Circle(kC + vec2(0, -0.02f), 0.33f), Circle(kC + vec2(0, -0.02f), 0.29f)),
               Hex(0xe59a00));
        // A vertical bar and an S. The upper arc ends at y 0.485 and the lower one starts at
        // 0.475, close enough for the strokes to merge.
        c.Fill(Union(Segment({0.5f, 0.26f}, {0.5f, 0.7f}, 0.035f),
                     Union(Arc({0.5f, 0.4f}, 0.085f, glm::radians(-20.0f), glm::radians(-270.0f), 0.035f),
                           Arc({0.5f, 0.56f}, 0.085f, glm::radians(-90.0f), glm::radians(160.0f), 0.035f))),
               Hex(0xb86e00));
        out.push_back(c.Take("coin"));
    }
    {
        Canvas c(96);
        Face(c, 0xffd23f, 0xd98a00);
        c.Fill(Ellipse({0.36f, 0.4f}, {0.05f, 0.075f}), ink);
        c.Fill(Ellipse({0.64f, 0.4f}, {0.05f, 0.075f}), ink);
        // With y down, 25 to 155 degrees is the lower part of the circle, hence a smile.
        c.Fill(Arc({0.5f, 0.5f}, 0.22f, glm::radians(25.0f), glm::radians(155.0f), 0.035f), ink);
        out.push_back(c.Take("emoji_happy"));
    }
    {
        Canvas c(96);
        Face(c, 0xffd23f, 0xd98a00);
        c.Fill(Ellipse({0.36f, 0.42f}, {0.05f, 0.07f}), ink);
        c.Fill(Ellipse({0.64f, 0.42f}, {0.05f, 0.07f}), ink);
        c.Fill(Segment({0.27f, 0.3f}, {0.41f, 0.25f}, 0.025f), ink);
        c.Fill(Segment({0.59f, 0.25f}, {0.73f, 0.3f}, 0.025f), ink);
        // The circle's centre is below the mouth and only its top is drawn, which curves the mouth
        // downwards. Its highest point is at y 0.64.
        c.Fill(Arc({0.5f, 0.84f}, 0.2f, glm::radians(-130.0f), glm::radians(-50.0f), 0.035f), ink);
        c.Fill(
            Union(Circle({0.72f, 0.6f}, 0.06f), Polygon({{0.665f, 0.58f}, {0.775f, 0.58f}, {0.72f, 0.47f}})),
            Hex(0x4aa8ff));
        out.push_back(c.Take("emoji_sad"));
    }
    {
        Canvas c(96);
        Face(c, 0xff7a3d, 0xc2410c);
        c.Fill(Ellipse({0.36f, 0.45f}, {0.05f, 0.06f}), ink);
        c.Fill(Ellipse({0.64f, 0.45f}, {0.05f, 0.06f}), ink);
        // The brows drop towards the middle, from y 0.29 to 0.36; the sad face's rise instead.
        c.Fill(Segment({0.26f, 0.29f}, {0.43f, 0.36f}, 0.03f), ink);
        c.Fill(Segment({0.57f, 0.36f}, {0.74f, 0.29f}, 0.03f), ink);
        c.Fill(Arc({0.5f, 0.86f}, 0.2f, glm::radians(-125.0f), glm::radians(-55.0f), 0.035f), ink);
        out.push_back(c.Take("emoji_angry"));
    }
    {
        Canvas c(96);
        Face(c, 0xffd23f, 0xd98a00);
        c.Fill(Heart({0.35f, 0.42f}, 0.26f), Hex(0xff2d55));
        c.Fill(Heart({0.65f, 0.42f}, 0.26f), Hex(0xff2d55));
        c.Fill(Arc({0.5f, 0.52f}, 0.2f, glm::radians(25.0f), glm::radians(155.0f), 0.035f), ink);
        out.push_back(c.Take("emoji_love"));
    }
    {  // arrows, pointing each way
        const std::vector<vec2> up = {{0.5f, 0.06f},  {0.92f, 0.5f}, {0.66f, 0.5f}, {0.66f, 0.94f},
                                      {0.34f, 0.94f}, {0.34f, 0.5f}, {0.08f, 0.5f}};
        const char* names[4] = {"arrow_up", "arrow_right", "arrow_down", "arrow_left"};
        // `turn` is both the index into `names` and the number of quarter turns, so the names must
        // stay in clockwise order. After one turn the tip (0.5, 0.06) lands at (0.94, 0.5),
        // pointing right.
        for (int turn = 0; turn < 4; ++turn) {
            std::vector<vec2> pts;
            for (vec2 p : up) {
                vec2 q = p - kC;
                for (int t = 0; t < turn; ++t) q = vec2(-q.y, q.x);  // a quarter turn clockwise on screen
                pts.push_back(q + kC);
            }
            Canvas c(96);
            c.Fill(Polygon(pts), white);
            out.push_back(c.Take(names[turn]));
        }
    }
    {  // stickman
        Canvas c(96);
        // The parts are joined before a single Fill. Filled one by one, overlapping soft edges
        // would add up: two of 0.5 would give 0.75.
        Shape man = Circle({0.5f, 0.2f}, 0.12f);
        man = Union(man, Segment({0.5f, 0.34f}, {0.5f, 0.62f}, 0.06f));
        man = Union(man, Segment({0.5f, 0.4f}, {0.26f, 0.55f}, 0.05f));
        man = Union(man, Segment({0.5f, 0.4f}, {0.74f, 0.55f}, 0.05f));
        man = Union(man, Segment({0.5f, 0.62f}, {0.34f, 0.9f}, 0.055f));
        man = Union(man, Segment({0.5f, 0.62f}, {0.66f, 0.9f}, 0.055f));
        c.Fill(man, white);
        out.push_back(c.Take("guest"));
    }
    {  // seat
        Canvas c(96);
        Shape seat = RoundBox({0.5f, 0.3f}, {0.26f, 0.2f}, 0.07f);
        seat = Union(seat, RoundBox({0.5f, 0.6f}, {0.32f, 0.09f}, 0.05f));
        seat = Union(seat, Segment({0.27f, 0.66f}, {0.27f, 0.92f}, 0.045f));
        seat = Union(seat, Segment({0.73f, 0.66f}, {0.73f, 0.92f}, 0.045f));
        c.Fill(seat, white);
        out.push_back(c.Take("seat"));
    }
    // A seat of each attraction kind, for the add-seat button while that attraction is in view.
    {  // a swinging ship's boat
        Canvas c(96);
        Shape boat = Polygon({{0.08f, 0.5f}, {0.92f, 0.5f}, {0.76f, 0.78f}, {0.24f, 0.78f}});
        boat = Union(boat, Segment({0.5f, 0.16f}, {0.5f, 0.5f}, 0.04f));
        boat = Union(boat, Polygon({{0.54f, 0.18f}, {0.8f, 0.42f}, {0.54f, 0.42f}}));
        c.Fill(boat, white);
        out.push_back(c.Take("seat_boat"));
    }
    {  // a ferris wheel's gondola
        Canvas c(96);
        Shape gondola = Segment({0.5f, 0.08f}, {0.5f, 0.3f}, 0.035f);
        // The inner box is cut out as a window, spanning y 0.4 to 0.64 of a body that spans 0.3 to
        // 0.9.
        gondola = Union(gondola, Subtract(RoundBox({0.5f, 0.6f}, {0.3f, 0.3f}, 0.12f),
                                          RoundBox({0.5f, 0.52f}, {0.2f, 0.12f}, 0.05f)));
        c.Fill(gondola, white);
        out.push_back(c.Take("seat_gondola"));
    }
    {  // a drop tower's ring of seats
        Canvas c(96);
        Shape tower = RoundBox({0.5f, 0.5f}, {0.07f, 0.44f}, 0.03f);
        tower = Union(tower, RoundBox({0.5f, 0.5f}, {0.4f, 0.09f}, 0.06f));
        tower = Union(tower, Segment({0.2f, 0.58f}, {0.2f, 0.78f}, 0.04f));
        tower = Union(tower, Segment({0.8f, 0.58f}, {0.8f, 0.78f}, 0.04f));
        c.Fill(tower, white);
        out.push_back(c.Take("seat_tower"));
    }
    {  // a coaster car
        Canvas c(96);
        Shape car = Polygon(
            {{0.1f, 0.34f}, {0.26f, 0.34f}, {0.36f, 0.5f}, {0.9f, 0.5f}, {0.84f, 0.72f}, {0.12f, 0.72f}});
        car = Union(car, Circle({0.28f, 0.8f}, 0.09f));
        car = Union(car, Circle({0.72f, 0.8f}, 0.09f));
        c.Fill(car, white);
        out.push_back(c.Take("seat_car"));
    }
    {  // three into one
        Canvas c(96);
        Shape m = Circle({0.2f, 0.22f}, 0.1f);
        m = Union(m, Circle({0.5f, 0.16f}, 0.1f));
        m = Union(m, Circle({0.8f, 0.22f}, 0.1f));
        m = Union(m, Segment({0.2f, 0.32f}, {0.5f, 0.6f}, 0.035f));
        m = Union(m, Segment({0.5f, 0.26f}, {0.5f, 0.6f}, 0.035f));
        m = Union(m, Segment({0.8f, 0.32f}, {0.5f, 0.6f}, 0.035f));
        m = Union(m, Circle({0.5f, 0.74f}, 0.18f));
        c.Fill(m, white);
        out.push_back(c.Take("merge"));
    }
    {  // fast forward
        Canvas c(96);
        // The second triangle starts at x 0.48, just before the first one's tip at 0.5, so the two
        // touch.
        c.Fill(Union(Polygon({{0.1f, 0.2f}, {0.5f, 0.5f}, {0.1f, 0.8f}}),
                     Polygon({{0.48f, 0.2f}, {0.9f, 0.5f}, {0.48f, 0.8f}})),
               white);
        out.push_back(c.Take("speed"));
    }
    {
        Canvas c(96);
        // The rounding equals the half width, which makes the top of the shackle a half circle.
        // Its lower end, at y 0.52, disappears behind the body, which starts at 0.38.
        c.Fill(Subtract(RoundBox({0.5f, 0.3f}, {0.2f, 0.22f}, 0.2f),
                        RoundBox({0.5f, 0.33f}, {0.11f, 0.16f}, 0.11f)),
               white);
        c.Fill(RoundBox({0.5f, 0.64f}, {0.32f, 0.26f}, 0.06f), white);
        out.push_back(c.Take("lock"));
    }
    {
        Canvas c(96);
        // Both strokes share the point (0.4, 0.74), where their round ends form a smooth corner.
        c.Fill(Union(Segment({0.18f, 0.52f}, {0.4f, 0.74f}, 0.07f),
                     Segment({0.4f, 0.74f}, {0.84f, 0.26f}, 0.07f)),
               white);
        out.push_back(c.Take("check"));
    }
    return out;
}

}  // namespace

// Paints everything afresh on each call and caches nothing, so callers should keep the result.
std::vector<PaintedSprite> PaintBuiltInSprites() {
    return Paint();
}

}  // namespace frontend
