#pragma once
// The skin button of the level screens: a press plays its "SkinBtnShow".
#include "platform/core/Component.h"

namespace platform {
class Animator;
}

namespace game {

class UIButtonSkin : public platform::Component {
    PARKLOOP_COMPONENT(UIButtonSkin)
public:
    /// Click handler.
    void OnBtnClick();

    void RemapRefs(const platform::RefRemap& r) override { r.Remap(m_animator); }

protected:
    void OnCreate() override;

private:
    /// The animator on its own object, looked up at creation.
    platform::Ref<platform::Animator> m_animator;
};

}  // namespace game
