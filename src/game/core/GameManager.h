#pragma once
// Carries the game scene: makes the level copy, grants the start balance once, opens the action phase,
// keeps the balance and level number in the store, runs the play-time clock and the periodic level-start
// event, and gates haptics.
#include "game/core/Level.h"
#include "game/core/LevelsContainer.h"
#include "platform/core/Component.h"
#include "platform/core/Signal.h"
#include "platform/services/HapticImpact.h"

namespace game {

class GameManager : public platform::Component {
    PARKLOOP_COMPONENT(GameManager)
public:
    static inline GameManager* Instance = nullptr;

    // Designer values.
    /// Play-time clock; starts each run at its designer value. Summed in double: a float sum of frame times
    /// runs about 1 % fast after six hours, once a frame is only a few steps of a float that large.
    /// [Units: s of real time]
    double _mainTimer = 0.0;
    platform::Ref<LevelsContainer> _levelsContainer;
    /// Period of the level-start event. [Units: s of real time] [Limit: >= 0]
    float _delayBetweenSendLEvelStart = 0.0f;
    /// Coins added when a level is won. [Units: coins]
    int _coinsAddByLvl = 0;

    /// The money-changed notification: called after every AddCoins and RemoveCoins, in subscription order.
    platform::Signal OnUpdateMoney;

    // Stored properties: every access reads or writes the store.
    float MainTimer() const;
    void SetMainTimer(float value);
    int LevelNum() const;
    void SetLevelNum(int value);
    int Coins() const;
    void SetCoins(int value);
    int UpgradeElement() const;
    void SetUpgradeElement(int value);
    bool HapticEnabled() const;
    void SetHapticEnabled(bool value);
    bool IsFirstStart() const;
    void SetIsFirstStart(bool value);

    int GetCoinsAddByLvl() const { return _coinsAddByLvl; }
    Level* CurrentLevel() const { return _curLevel.Get(); }

    void Init();
    void OnLevelStarted();
    void OnLevelFinished(bool success);
    void AddCoins(int coins);
    void RemoveCoins(int coins);
    void PlayHaptic(platform::HapticImpact type);
    void SendLevelStart();

    void RemapRefs(const platform::RefRemap& r) override { r.Remap(_levelsContainer); }

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    platform::Ref<Level> _curLevel;
    /// Time since the last level-start event. [Units: s of real time]
    float _timer = 0.0f;
};

/// a + b without wrapping: the balance stops at the ends of the int range.
int SaturatingAdd(int a, long long b);

}  // namespace game
