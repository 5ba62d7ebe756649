#pragma once
// content/levels.json: the level templates, tutorials first, then the regular levels that repeat in a
// cycle.
#include "content/FieldTable.h"
#include "content/GameContent.h"
#include "content/Reader.h"

namespace content {

/// The fields of levels.json, from the file's root down.
const Table& LevelsFileTable();

void ReadLevelsFile(const Reader& root, GameContent& c);

}  // namespace content
