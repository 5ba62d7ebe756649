#pragma once
// Reads content/park.json: the parks of the level templates, the guest figure and the shared models,
// checking every value and the rules between them (seats and their level views, points guests must
// reach, the clips and events the game waits for) so that one pass names every mistake.
//
//   { "layers": {"Guest": 8, "Ride": 9}, "guestLayer": "Guest", "rideLayer": "Ride",
//     "materials": { "Red": {"color": "#ef5350"}, ... },        a palette parts name their material from
//     "guest": { speed, stoppingDistance, rayDistance, rayPoint, rayLayers, collider, moneyPoint,
//                "figure": {parts, skin, hatMount}, hats, happyEmoji, sadEmoji, trail, animator, rider },
//     "toilet": {parts, spawnPoint, animator}, "parachute" / "balloon": {parts, spawnPoint, guestParent},
//     "seatBurst": particle,
//     "parks": [ { name, "ground": {size, center, material}, decor, "camera": {fieldOfView, near, far,
//                  forMergePoint, startMergePoint}, "bus": {position, rotation, spawnPoint,
//                  delayBetweenShowNewGuest, parts, animator}, MaxAttractionCount,
//                  "attractions": [ { name, kind, _index, _waitTime, position, rotation, footprint, parts,
//                                     animator, seatParent, "seat": {fixed, model, levels, rider, ...},
//                                     seats, entrance, exitPoint, cameraPoint, exit, toilet, parachute,
//                                     balloon } ] } ] }
//
// A part: {name, mesh, size, offset, material, shadow, position, rotation | lookAt, scale, active,
// obstacle, repeat, children}; "repeat" copies it in a row ({count, step}) or on a ring ({count, radius,
// axis, arc, startAngle, turn}); seats repeat the same way. A point is [x, y, z] or {position, rotation |
// lookAt}. In a seat model "@slot" materials are filled by each of the seat's levels.
#include "content/FieldTable.h"
#include "content/ParkContent.h"
#include "content/Reader.h"

namespace content {

/// The fields of park.json, from the file's root down (ParkFileTable.cpp).
const Table& ParkFileTable();

/// Fills `out` from the root of park.json; mistakes go to the reader's diagnostics.
void ReadParkFile(const Reader& root, ParkContent& out);

/// The highest seat level that merging can reach with `seats` seats: each level takes three seats of
/// the one below, and two finished seats wait while the third is made, so level k needs 2k + 1 seats.
int HighestMergeLevel(int seats);

}  // namespace content
