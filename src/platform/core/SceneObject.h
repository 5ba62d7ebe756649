#pragma once
// A node of the scene: a name, an active flag, a transform, children and components.
// Objects are created, copied and destroyed through their World.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/NameTable.h"
#include "platform/core/Transform.h"

namespace platform {

class Component;
class World;

class SceneObject : public Trackable {
public:
    SceneObject(World& world, std::string_view name);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject() override;

    World& GetWorld() const { return *_world; }
    const std::string& Name() const { return *_name; }
    void SetName(std::string_view name) { _name = &NameTable::Intern(name); }
    /// Physics layer of the object. [Limit: 0..31]
    int Layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }

    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }

    bool ActiveSelf() const { return _activeSelf; }
    /// Active itself and every ancestor active.
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    bool IsDestroyed() const { return _destroyed; }

    SceneObject* Parent() const { return _parent; }
    const std::vector<SceneObject*>& Children() const { return _childList; }
    /// Moves this object under `parent` (nullptr: to the scene root). With keepWorldPose the object
    /// stays where it is in the world; otherwise its local pose is kept.
    void SetParent(SceneObject* parent, bool keepWorldPose = true);
    bool IsChildOf(const SceneObject* ancestor) const;
    /// Depth-first search of the children (not this object) by name.
    SceneObject* FindChild(std::string_view name) const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    /// Adds a component made elsewhere (copies, content builders).
    Component& AddComponent(std::unique_ptr<Component> component);
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

private:
    friend class World;
    friend class Transform;
    /// A copy's object, named with the original's entry of the name table.
    SceneObject(World& world, const std::string* internedName);

    World* _world;
    const std::string* _name;  // shared with every object of that name (NameTable)
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;  // set when attached under an active parent or the scene root
    bool _destroyed = false;
    bool _surviveSceneLoad = false;
    bool _posed = false;  // an animator binds its transform (see World::MarkPosed)
    SceneObject* _parent = nullptr;
    std::vector<SceneObject*> _childList;  // owned: deleted with this object
    std::vector<std::unique_ptr<Component>> _components;
    Transform _transform;
};

template <class T, class... Args>
T& SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T&>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& c : _components) {
        if (auto* t = dynamic_cast<T*>(c.get()))
            return t;
    }
    return nullptr;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy)
        return nullptr;
    if (T* t = GetComponent<T>())
        return t;
    for (SceneObject* child : _childList) {
        if (T* t = child->GetComponentInChildren<T>(includeInactive))
            return t;
    }
    return nullptr;
}

template <class T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy)
        return;
    for (const auto& c : _components) {
        if (auto* t = dynamic_cast<T*>(c.get()))
            out.push_back(t);
    }
    for (SceneObject* child : _childList) child->GetComponentsInChildren<T>(out, includeInactive);
}

}  // namespace platform
