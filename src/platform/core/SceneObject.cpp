/*
 * Keeps the tree of scene objects and tells the world about changes to it. A parent owns its
 * children through raw pointers, and the world takes ownership of roots. Reparenting therefore
 * passes ownership through the world, then refreshes the transforms and only afterwards reports
 * the move.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/Component.h"
#include "platform/core/World.h"

namespace platform {

SceneObject::SceneObject(World& world, std::string_view name)
    : _world(&world), _name(&NameTable::Intern(name)), _transform(*this) {}

// Stores the pointer without a table lookup, so the string must outlive the object.
SceneObject::SceneObject(World& world, const std::string* internedName)
    : _world(&world), _name(internedName), _transform(*this) {}

SceneObject::~SceneObject() {
    for (SceneObject* child : _childList) delete child;
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active)
        return;
    _activeSelf = active;
    _world->OnActiveSelfChanged(*this);
}

// An object is not its own child, which is why SetParent tests for itself separately.
bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
    for (const SceneObject* p = _parent; p; p = p->_parent) {
        if (p == ancestor)
            return true;
    }
    return false;
}

// Depth first, excluding this object: a match inside the first child wins over a second child of
// that name.
SceneObject* SceneObject::FindChild(std::string_view name) const {
    for (SceneObject* child : _childList) {
        if (*child->_name == name)
            return child;
        if (SceneObject* found = child->FindChild(name))
            return found;
    }
    return nullptr;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPose) {
    if (parent == _parent || parent == this || _destroyed)
        return;
    if (parent && (parent->IsChildOf(this) || parent->_destroyed))
        return;  // no cycles
    // Read while the old parent still applies; after the move the same local values would give
    // another world pose.
    glm::vec3 worldPos = _transform.Position();
    glm::quat worldRot = _transform.Rotation();
    glm::vec3 worldScale = _transform.LossyScale();

    std::unique_ptr<SceneObject> self = _world->DetachForReparent(*this);
    if (parent) {
        _parent = parent;
        parent->_childList.push_back(self.release());
    } else {
        _world->AttachRoot(std::move(self));
    }
    _transform._dirty = false;  // force Invalidate to walk the subtree
    _transform.Invalidate();
    if (keepWorldPose) {
        _transform.SetPosition(worldPos);
        _transform.SetRotation(worldRot);
        glm::vec3 parentScale = parent ? parent->GetTransform().LossyScale() : glm::vec3(1.0f);
        glm::vec3 local = worldScale;
        // A world scale of 6 under a parent scale of 2 becomes 3 locally; a parent axis of zero
        // gives 0 instead of dividing by it.
        for (int i = 0; i < 3; ++i) local[i] = parentScale[i] != 0.0f ? worldScale[i] / parentScale[i] : 0.0f;
        _transform.SetLocalScale(local);
    }
    _world->OnReparented(*this);
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component) {
    // Taken before the move empties the pointer; it stays valid when the vector grows, as the
    // component itself does not move. The component must not be null.
    Component& c = *component;
    // Set before the world is told, so code it runs on the component can reach its object.
    c._object = this;
    _components.push_back(std::move(component));
    _world->OnComponentAdded(c);
    return c;
}

}  // namespace platform
