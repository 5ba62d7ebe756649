#include "game/core/StoreKeys.h"

namespace game::keys {

namespace {
std::string One(std::string_view pattern, int a) {
    return std::string(pattern) + " " + std::to_string(a);
}
std::string Two(std::string_view pattern, int a, int b) {
    return std::string(pattern) + " " + std::to_string(a) + " " + std::to_string(b);
}
}  // namespace

std::string CellLevel(int cell, int attractionIndex) {
    return Two("CellLevel", cell, attractionIndex);
}
std::string CellCreated(int cell, int attractionIndex) {
    return Two("CellCreated", cell, attractionIndex);
}
std::string MaxLevelMan(int level) {
    return One("MaxLevelMan", level);
}
std::string BuyersCount(int levelIndex) {
    return One("BuyersCount", levelIndex);
}
std::string BuyerLevel(int guest, int levelIndex) {
    return Two("BuyerLevel", guest, levelIndex);
}
std::string BuyerHat(int guest, int levelIndex) {
    return Two("BuyerHat", guest, levelIndex);
}
std::string SpawnCellLevel(int attraction) {
    return One("SpawnCellLevel", attraction);
}
std::string MergeCellsLevel(int attraction) {
    return One("MergeCellsLevel", attraction);
}

}  // namespace game::keys
