#pragma once
// Reads content/park.json: the parks of the level templates, the guest figure and the shared models,
// checking every value and the rules between them (seats and their level views, points guests must
// reach, the clips and events the game waits for) so that one pass names every mistake.
#include "content/ParkContent.h"
#include "content/Reader.h"

namespace content {

/// Fills `out` from the root of park.json; mistakes go to the reader's diagnostics.
void ReadParkFile(const Reader& root, ParkContent& out);

/// The highest seat level that merging can reach with `seats` seats: each level takes three seats of
/// the one below, and two finished seats wait while the third is made, so level k needs 2k + 1 seats.
int HighestMergeLevel(int seats);

}  // namespace content
