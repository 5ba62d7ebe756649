#pragma once
// An axis-aligned rectangle in 2D (screen pixels or a widget's local units), min corner top left.
#include <algorithm>

#include <glm/vec2.hpp>

namespace platform {

struct Rect2D {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    static Rect2D FromMinSize(glm::vec2 min, glm::vec2 size) { return {min, min + size}; }

    glm::vec2 Size() const { return max - min; }
    float Width() const { return max.x - min.x; }
    float Height() const { return max.y - min.y; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }

    /// Half-open on the far edges, so a point on the border between two neighbours hits only one.
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }

    /// The overlap of two rectangles (empty, with max <= min, when they do not meet).
    Rect2D Intersect(const Rect2D& o) const {
        return {{std::max(min.x, o.min.x), std::max(min.y, o.min.y)},
                {std::min(max.x, o.max.x), std::min(max.y, o.max.y)}};
    }

    friend bool operator==(const Rect2D& a, const Rect2D& b) { return a.min == b.min && a.max == b.max; }
};

}  // namespace platform
