#pragma once
// A ribbon left behind a moving object (guests and seats at boosted speed). While emitting it records
// the object's world position as it moves; each point fades out Time seconds after it was laid, so
// the ribbon shrinks away once the object stands still or stops emitting.
//
// The points are a plain list, empty (no memory) until the trail first lays one: every guest carries a
// trail, but most never show it. Points are few (a fraction of a second's worth), so dropping the
// oldest moves a few bytes rather than freeing anything.
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Component.h"
#include "platform/render/SceneListSlot.h"

namespace platform {

struct TrailPoint {
    /// [Units: m, world]
    glm::vec3 Position{0.0f};
    /// Game time at which the point was laid (or last moved, for the newest). [Units: s]
    double Time = 0.0;
};

class Trail : public Component {
    PARKLOOP_COMPONENT(Trail)
public:
    /// Longest history kept; a fast object sheds its oldest points early.
    static constexpr std::size_t MaxPoints = 128;

    Trail() = default;
    Trail(float time, float width, glm::vec4 color);

    /// Records new points while set.
    bool Emitting() const { return _emitting; }
    void SetEmitting(bool on) { _emitting = on; }
    /// Life of a point. [Units: s of game time] [Limit: > 0]
    float Time() const { return _time; }
    void SetTime(float seconds) { _time = seconds > 0.0f ? seconds : 0.0f; }
    /// Ribbon width at its newest end; it narrows to nothing at the oldest. [Units: m] [Limit: >= 0]
    float Width() const { return _width; }
    void SetWidth(float width) { _width = width; }
    /// Colour at the newest end; the alpha fades to 0 at the oldest. [Limit: each 0..1]
    glm::vec4 Color() const { return _color; }
    void SetColor(glm::vec4 color) { _color = color; }
    /// Movement smaller than this extends the newest point instead of laying a new one. [Units: m]
    float MinVertexDistance() const { return _minVertexDistance; }
    void SetMinVertexDistance(float d) { _minVertexDistance = d; }

    /// Oldest first.
    const std::vector<TrailPoint>& Points() const { return _points; }
    void Clear() { _points.clear(); }

    /// Drops points older than Time and, while emitting, records the object's position. Called by the
    /// TrailSystem at the end of every frame, when everything has moved. [Units: s of game time]
    void Sample(double now);

    /// The render scene's bookkeeping; not for game code.
    static SceneListSlot& ListSlot(Trail& t) { return t._listSlot; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool _emitting = true;
    float _time = 0.5f;
    float _width = 0.2f;
    glm::vec4 _color{1.0f};
    float _minVertexDistance = 0.1f;
    std::vector<TrailPoint> _points;
    SceneListSlot _listSlot;
};

}  // namespace platform
