#pragma once
// Reads a render material as the designer writes it: {"name", "color", "unlit", "transparent",
// "emissive", "emission"}, used by the guest level table and by every part of the park.
#include "content/Reader.h"
#include "platform/render/Material.h"

namespace content {

platform::Material ReadMaterial(const Reader& r);

}  // namespace content
