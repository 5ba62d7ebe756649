#include "platform/ui/UILayout.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/UILayoutGroup.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UIText.h"

namespace platform {

namespace {
void Rebuild(SceneObject& object) {
    if (!object.ActiveInHierarchy())
        return;
    // Children first: a group lines up children whose own sizes are already final.
    for (SceneObject* child : object.Children()) Rebuild(*child);
    UIRect* rect = object.GetComponent<UIRect>();
    if (!rect || !rect->Enabled())
        return;
    if (UIText* text = object.GetComponent<UIText>();
        text && text->Enabled() && (text->FitWidth() || text->FitHeight())) {
        const glm::vec2 preferred = text->PreferredSize();
        glm::vec2 size = rect->Size();
        if (text->FitWidth())
            size.x = preferred.x;
        if (text->FitHeight())
            size.y = preferred.y;
        rect->SetSize(size);
    }
    if (UILayoutGroup* group = object.GetComponent<UILayoutGroup>(); group && group->Enabled())
        group->Arrange();
}
}  // namespace

void UILayout::RebuildNow(UIRect& rect) {
    RebuildSubtree(rect.Object());
}

void UILayout::RebuildSubtree(SceneObject& root) {
    UISystem& ui = root.GetWorld().GetSystem<UISystem>();
    // The rebuild's own changes of size must not ask for yet another rebuild.
    const bool wasRebuilding = ui.BeginLayoutRebuild();
    Rebuild(root);
    ui.EndLayoutRebuild(wasRebuilding);
}

}  // namespace platform
