/*
 * Builds the numbered store keys and tells the save loader which type a key has. Builders and
 * filter share the same name constants, so a key that a builder writes is recognised on the next
 * load. The filter compares whole keys first, then tries the names followed by integers, and
 * answers None for the rest.
 */
#include "game/core/StoreKeys.h"

#include <charconv>

namespace game::keys {

namespace {

// The names of the keys with placeholders, shared by their builders and the filter below.
constexpr std::string_view kCellLevel = "CellLevel";
constexpr std::string_view kCellCreated = "CellCreated";
constexpr std::string_view kMaxLevelMan = "MaxLevelMan";
constexpr std::string_view kBuyersCount = "BuyersCount";
constexpr std::string_view kBuyerLevel = "BuyerLevel";
constexpr std::string_view kBuyerHat = "BuyerHat";
constexpr std::string_view kSpawnCellLevel = "SpawnCellLevel";
constexpr std::string_view kMergeCellsLevel = "MergeCellsLevel";

std::string One(std::string_view pattern, int a) {
    return std::string(pattern) + " " + std::to_string(a);
}
std::string Two(std::string_view pattern, int a, int b) {
    return std::string(pattern) + " " + std::to_string(a) + " " + std::to_string(b);
}

using Type = platform::PrefsKeyFilter::Type;

struct Plain {
    std::string_view key;
    Type type;
};
// Flags are listed as Int because WriteFlag stores them as 0 or 1.
constexpr Plain kPlain[] = {
    {Coins, Type::Int},
    {Level, Type::Int},
    {MainTimer, Type::Float},
    {UpgradeElement, Type::Int},
    {HapticEnabled, Type::Int},
    {IsFirstStart, Type::Int},
    {OpenAttractionIndex, Type::Int},
    {CurrentAttractionIndex, Type::Int},
    {SpawnBuyerLevel, Type::Int},
    {MergeStickmansLevel, Type::Int},
    {IsActiveTutor, Type::Int},
    {AddManTutor, Type::Int},
    {AddCellTutor, Type::Int},
    {MergeManTutor, Type::Int},
    {MergeCellTutor, Type::Int},
    {FullScreen, Type::Int},
};

// `numbers` is how many integers must follow the name, each after one space. It has to equal what
// the builder appends, or the key is written but not loaded again.
struct Pattern {
    std::string_view name;
    int numbers;
};
constexpr Pattern kPatterns[] = {
    {kCellLevel, 2},  {kCellCreated, 2}, {kMaxLevelMan, 1},    {kBuyersCount, 1},
    {kBuyerLevel, 2}, {kBuyerHat, 2},    {kSpawnCellLevel, 1}, {kMergeCellsLevel, 1},
};

// One integer as std::to_string writes it: an optional '-', no leading zeros, within int.
bool TakeNumber(std::string_view& rest) {
    const std::size_t end = rest.find(' ');
    const std::string_view digits = rest.substr(0, end);
    const std::string_view unsigned_ = digits.starts_with('-') ? digits.substr(1) : digits;
    // Refuses "", "-", "007" and "-0", which std::to_string does not produce, so a number has one
    // accepted spelling.
    if (unsigned_.empty() || (unsigned_.size() > 1 && unsigned_[0] == '0') || digits == "-0") {
        return false;
    }
    int value = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // An out-of-range number such as 2147483648 is reported through ec; a stray character, as in
    // "12x", stops the parse early and leaves ptr short of the end.
    if (ec != std::errc() || ptr != digits.data() + digits.size()) {
        return false;
    }
    // The separating space stays in `rest`, because the caller's loop tests for it before the next
    // number.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    return true;
}

class GameKeys final : public platform::PrefsKeyFilter {
public:
    Type TypeOf(std::string_view key) const override {
        for (const Plain& plain : kPlain) {
            if (key == plain.key) {
                return plain.type;
            }
        }
        for (const Pattern& pattern : kPatterns) {
            if (!key.starts_with(pattern.name)) {
                continue;
            }
            std::string_view rest = key.substr(pattern.name.size());
            int numbers = 0;
            while (rest.starts_with(' ') && numbers < pattern.numbers) {
                rest.remove_prefix(1);
                if (!TakeNumber(rest)) {
                    // Giving up at once is enough: the names hold no spaces, so the text before
                    // the key's first space can match no other pattern.
                    return Type::None;
                }
                ++numbers;
            }
            // "CellLevel 3 1" shrinks to " 1" and then to nothing with two numbers read, so it is
            // an Int. "CellLevel 3" stops at one number and "CellLevel 3 1 4" leaves " 4"; both
            // end as None.
            if (rest.empty() && numbers == pattern.numbers) {
                return Type::Int;
            }
        }
        return Type::None;
    }
};

}  // namespace

std::string CellLevel(int cell, int attractionIndex) {
    return Two(kCellLevel, cell, attractionIndex);
}
std::string CellCreated(int cell, int attractionIndex) {
    return Two(kCellCreated, cell, attractionIndex);
}
std::string MaxLevelMan(int level) {
    return One(kMaxLevelMan, level);
}
std::string BuyersCount(int levelIndex) {
    return One(kBuyersCount, levelIndex);
}
std::string BuyerLevel(int guest, int levelIndex) {
    return Two(kBuyerLevel, guest, levelIndex);
}
std::string BuyerHat(int guest, int levelIndex) {
    return Two(kBuyerHat, guest, levelIndex);
}
std::string SpawnCellLevel(int attraction) {
    return One(kSpawnCellLevel, attraction);
}
std::string MergeCellsLevel(int attraction) {
    return One(kMergeCellsLevel, attraction);
}

const platform::PrefsKeyFilter& Filter() {
    // Created on the first call and kept until the program ends, so callers may hold the
    // reference.
    static const GameKeys keys;
    return keys;
}

}  // namespace game::keys
