#pragma once
// The look of a renderer: one colour and a few switches. Materials are values: a renderer holds its own
// copy, so giving a guest the material of its level is an assignment and comparing looks is ==.
#include <cstdint>
#include <string>

#include <glm/vec4.hpp>

namespace platform {

struct Material {
    /// Designer name ("Guest Level 2"), for content files and messages; drawing ignores it.
    std::string Name;
    /// Base colour in sRGB and opacity. [Limit: each component 0..1]
    glm::vec4 Color{1.0f};
    /// Drawn in its flat colour: no light, no shade (signs, emoji, HUD-like props).
    bool Unlit = false;
    /// Blended by Color.a and drawn after the opaque scene, far to near.
    bool Transparent = false;
    /// Glows in its colour on top of the light it receives.
    bool Emissive = false;
    /// Strength of the glow of an emissive material. [Limit: >= 0; 1 = as bright as full light]
    float Emission = 1.0f;

    /// The switches as bits, the part of a material that decides which instanced batch it goes into.
    std::uint8_t FlagBits() const {
        return static_cast<std::uint8_t>((Unlit ? 1u : 0u) | (Transparent ? 2u : 0u) | (Emissive ? 4u : 0u));
    }
    static constexpr int FlagCombinations = 8;

    friend bool operator==(const Material&, const Material&) = default;
};

}  // namespace platform
