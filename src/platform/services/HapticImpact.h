#pragma once
// The kinds of haptic impact the game plays: a light tap, a medium bump and a heavy thud.
#include <string_view>

namespace platform {

enum class HapticImpact { Light, Medium, Heavy };

inline constexpr int HapticImpactCount = 3;

inline std::string_view HapticImpactName(HapticImpact impact) {
    switch (impact) {
        case HapticImpact::Light:
            return "light";
        case HapticImpact::Medium:
            return "medium";
        case HapticImpact::Heavy:
            return "heavy";
    }
    return "?";
}

}  // namespace platform
