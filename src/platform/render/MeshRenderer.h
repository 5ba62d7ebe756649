#pragma once
// Draws one primitive (box, cylinder, sphere, capsule, cone, plane) at its object's transform in one
// material. While active and enabled it is listed in the world's RenderScene; nothing ticks.
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/MeshKind.h"
#include "platform/render/SceneListSlot.h"

namespace platform {

class MeshRenderer : public Component {
    PARKLOOP_COMPONENT(MeshRenderer)
public:
    MeshRenderer() = default;
    MeshRenderer(MeshKind kind, glm::vec3 size, Material material);

    MeshKind Kind() const { return _kind; }
    void SetKind(MeshKind kind) { _kind = kind; }
    /// Extent along local x, y, z before the transform's scale: a box's sides, a cylinder's or cone's
    /// diameter (x, z) and height (y), a capsule's diameter (x, z) and tip-to-tip height (y, caps
    /// kept round), a sphere's diameters. [Units: m] [Limit: each >= 0]
    glm::vec3 Size() const { return _size; }
    void SetSize(glm::vec3 size) { _size = size; }
    /// Where the primitive's centre sits in the object's local space, so one object can carry a shape
    /// that does not sit on its pivot (a figure's body above its feet). [Units: m, local]
    glm::vec3 Offset() const { return _offset; }
    void SetOffset(glm::vec3 offset) { _offset = offset; }

    const Material& GetMaterial() const { return _material; }
    void SetMaterial(const Material& material) { _material = material; }

    /// Casts a soft blob shadow on the ground.
    bool CastsShadow() const { return _castsShadow; }
    void SetCastsShadow(bool on) { _castsShadow = on; }

    /// Centre and radius of a sphere around the drawn shape, for culling. [Units: m, world]
    glm::vec3 BoundsCentre() const;
    float BoundsRadius() const;

    /// The render scene's bookkeeping; not for game code.
    static SceneListSlot& ListSlot(MeshRenderer& r) { return r._listSlot; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    MeshKind _kind = MeshKind::Box;
    glm::vec3 _size{1.0f};
    glm::vec3 _offset{0.0f};
    Material _material;
    bool _castsShadow = true;
    SceneListSlot _listSlot;
};

}  // namespace platform
