#pragma once
// content/hud.json: the HUD's widget tree (layout, images, texts, buttons, sliders, the game's HUD classes
// and their fields), the screen states that show and hide widgets, and the HUD's animators.
#include "content/FieldTable.h"
#include "content/GameContent.h"
#include "content/Reader.h"

namespace content {

/// The fields of hud.json, from the file's root down.
const Table& HudFileTable();

void ReadHudFile(const Reader& root, GameContent& c);

}  // namespace content
