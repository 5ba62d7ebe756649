#pragma once
// What a running merge will make of one of its participants. The store holds a merge's result from the
// press on: while a show runs, every save of the guest list or of an attraction's seats writes the
// participants as the result will leave them (the survivor a level up, the others gone), so a game
// closed or killed at any moment of the show never finds the price paid without the merge.
namespace game {

enum class MergeOutcome : unsigned char {
    /// Not in a merge, or its result has been carried out.
    None,
    /// Gains a level at the result.
    Survives,
    /// Removed at the result.
    Consumed,
};

}  // namespace game
