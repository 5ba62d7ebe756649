#include "platform/render/Trail.h"

#include <glm/geometric.hpp>

#include "platform/core/World.h"
#include "platform/render/RenderScene.h"
#include "platform/render/TrailSystem.h"

namespace platform {

Trail::Trail(float time, float width, glm::vec4 color) : _width(width), _color(color) {
    SetTime(time);
}

void Trail::OnEnable() {
    // A trail switched back on starts where the object is now, not with a streak across the jump it
    // may have made while hidden.
    _points.clear();
    World& world = GetWorld();
    world.GetSystem<TrailSystem>();
    world.GetSystem<RenderScene>().Add(*this);
}

void Trail::OnDisable() {
    _points.clear();
    GetWorld().GetSystem<RenderScene>().Remove(*this);
}

void Trail::Sample(double now) {
    auto expired = _points.begin();
    while (expired != _points.end() && now - expired->Time > _time) ++expired;
    _points.erase(_points.begin(), expired);
    if (!_emitting)
        return;
    const glm::vec3 here = GetTransform().Position();
    if (_points.size() >= 2) {
        // The newest point follows the object until it is far enough from the one laid before it.
        const glm::vec3 step = here - _points[_points.size() - 2].Position;
        if (glm::dot(step, step) < _minVertexDistance * _minVertexDistance) {
            _points.back() = {here, now};
            return;
        }
    }
    if (_points.size() == MaxPoints)
        _points.erase(_points.begin());
    _points.push_back({here, now});
}

}  // namespace platform
