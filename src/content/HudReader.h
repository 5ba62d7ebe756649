#pragma once
// The parts of content/hud.json beyond the widget tree itself: the named animator controllers, and the
// check that every widget a game class's field names exists and carries what the field needs.
#include <vector>

#include "content/Diagnostics.h"
#include "content/GameContent.h"
#include "content/HudElementFields.h"

namespace content {

class Reader;

/// Reads "animators": { "Popup": { ...controller... }, ... } into hud.animators.
void ReadHudAnimators(const Reader& root, HudDesign& hud);
/// Reports every pending reference that names no widget, a widget without what it needs, or no animator.
void CheckHudReferences(const HudDesign& hud, const std::vector<PendingRef>& pending,
                        Diagnostics& diagnostics);

}  // namespace content
