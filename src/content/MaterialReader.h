#pragma once
// Reads a render material as the designer writes it: {"name", "color", "unlit", "transparent",
// "emissive", "emission"}, used by the guest level table and by every part of the park.
#include "content/FieldTable.h"
#include "content/Reader.h"
#include "platform/render/Material.h"

namespace content {

/// The fields of a material.
const Table& MaterialTable();

class TableReader;

platform::Material ReadMaterial(const Reader& r);
/// The same for a material already opened with MaterialTable.
platform::Material ReadMaterial(const TableReader& r);

}  // namespace content
