#pragma once
// The immediate layout rebuild: texts that fit their rectangles to themselves and layout groups are
// brought up to date at once, children before their parents, so rectangles read right in this frame.
namespace platform {

class SceneObject;
class UIRect;

namespace UILayout {

/// Rebuilds the active part of the subtree of `rect`'s object.
void RebuildNow(UIRect& rect);
/// Rebuilds the active part of the subtree of `root` (a canvas object, say).
void RebuildSubtree(SceneObject& root);

}  // namespace UILayout

}  // namespace platform
