#pragma once
// content/game.json: the executable's start-up settings, the game manager and the design tables (start
// balance, guest levels, price curves of the upgrade buttons, attractions).
#include "content/FieldTable.h"
#include "content/GameContent.h"
#include "content/Reader.h"

namespace content {

/// The fields of game.json, from the file's root down.
const Table& GameFileTable();

void ReadGameFile(const Reader& root, GameContent& c);

}  // namespace content
