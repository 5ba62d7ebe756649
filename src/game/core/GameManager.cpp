#include "game/core/GameManager.h"

#include <limits>

#include "game/core/GameData.h"
#include "game/core/HudHooks.h"
#include "game/core/ParkStats.h"
#include "game/core/Prefs.h"
#include "game/core/StoreKeys.h"
#include "game/core/UIManager.h"
#include "game/guests/GuestSpawner.h"
#include "platform/core/World.h"
#include "platform/services/Analytics.h"
#include "platform/services/Haptics.h"

namespace game {

int SaturatingAdd(int a, long long b) {
    long long sum = static_cast<long long>(a) + b;
    if (sum > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

void GameManager::OnCreate() {
    platform::RegisterInstance(Instance, this);
    _curLevel.Reset();
}

void GameManager::OnDestroy() {
    platform::ClearInstance(Instance, this);
}

// --- stored properties ---
float GameManager::MainTimer() const {
    return Prefs(GetWorld()).GetFloat(keys::MainTimer, 0.0f);
}
void GameManager::SetMainTimer(float value) {
    Prefs(GetWorld()).SetFloat(keys::MainTimer, value);
}
int GameManager::LevelNum() const {
    return Prefs(GetWorld()).GetInt(keys::Level, 0);
}
void GameManager::SetLevelNum(int value) {
    Prefs(GetWorld()).SetInt(keys::Level, value);
}
int GameManager::Coins() const {
    return Prefs(GetWorld()).GetInt(keys::Coins, 0);
}
void GameManager::SetCoins(int value) {
    Prefs(GetWorld()).SetInt(keys::Coins, value);
}
int GameManager::UpgradeElement() const {
    return Prefs(GetWorld()).GetInt(keys::UpgradeElement, 0);
}
void GameManager::SetUpgradeElement(int value) {
    Prefs(GetWorld()).SetInt(keys::UpgradeElement, value);
}
bool GameManager::HapticEnabled() const {
    return ReadFlag(Prefs(GetWorld()), keys::HapticEnabled, true);
}
void GameManager::SetHapticEnabled(bool value) {
    WriteFlag(Prefs(GetWorld()), keys::HapticEnabled, value);
}
bool GameManager::IsFirstStart() const {
    return ReadFlag(Prefs(GetWorld()), keys::IsFirstStart, true);
}
void GameManager::SetIsFirstStart(bool value) {
    WriteFlag(Prefs(GetWorld()), keys::IsFirstStart, value);
}

// --- level flow ---
void GameManager::OnFirstFrame() {
    _timer = _delayBetweenSendLEvelStart;  // so the first level-start event goes out on the first tick
    Init();
}

void GameManager::Init() {
    platform::World& world = GetWorld();
    if (Level* old = _curLevel.Get())
        world.Destroy(old->Object());

    Level* levelTemplate = _levelsContainer ? _levelsContainer->GetLevelTemplate(LevelNum()) : nullptr;
    if (levelTemplate) {
        // Creating the copy creates the park, the spawner and the merge controller of the level, each
        // registering its instance; their first-frame work runs after this call returns.
        platform::SceneObject& copy = world.Instantiate(levelTemplate->Object(), nullptr);
        copy.SetActive(true);
        _curLevel = platform::Ref<Level>(copy.GetComponent<Level>());
    }

    if (IsFirstStart()) {
        SetIsFirstStart(false);
        AddCoins(GameData::Instance ? GameData::Instance->StartBalance : 0);
    }

    if (UIManager::Instance)
        UIManager::Instance->OnStartGameClick();
}

void GameManager::OnLevelStarted() {
    // The level copy's spawner exists already (made with the copy); its guests board the bus now, before
    // the park is built on its first frame.
    if (GuestSpawner* spawner = GuestSpawner::Instance) {
        spawner->Load();
        spawner->IsActive = true;
    }
}

void GameManager::OnLevelFinished(bool success) {
    if (!success) {
        if (UIManager::Instance)
            UIManager::Instance->ChangeState(UIState::Lose);
        return;
    }
    if (UIManager::Instance)
        UIManager::Instance->ChangeState(UIState::Finish);
    SetLevelNum(SaturatingAdd(LevelNum(), 1));
    // Straight to the store: the counter and the buttons see it at their next refresh.
    SetCoins(SaturatingAdd(Coins(), _coinsAddByLvl));
}

// --- coins ---
void GameManager::AddCoins(int coins) {
    SetCoins(SaturatingAdd(Coins(), coins));
    // The counter first (a gain pulses it), then every subscriber.
    HudHooks& hud = Hud(GetWorld());
    hud.PlayCoinsAnimation();
    hud.UpdateCoinsText();
    OnUpdateMoney.Invoke();
}

void GameManager::RemoveCoins(int coins) {
    const int before = Coins();
    SetCoins(SaturatingAdd(before, -static_cast<long long>(coins)));
    GetWorld().GetSystem<ParkStats>().CoinsSpent += static_cast<long long>(before) - Coins();
    Hud(GetWorld()).UpdateCoinsText();  // spending changes the number without a pulse
    OnUpdateMoney.Invoke();
}

// --- clocks, events and debug keys ---
void GameManager::OnFrame() {
    platform::World& world = GetWorld();
    // Measured real time, not game delta / time scale: the same while the scale is positive, and still
    // right when the game is paused at scale 0.
    const float realDelta = world.GetTime().RealDeltaTime();

    _timer += realDelta;
    if (_timer >= _delayBetweenSendLEvelStart) {
        SendLevelStart();
        _timer = 0.0f;
    }

    _mainTimer += realDelta;
    SetMainTimer(static_cast<float>(_mainTimer));

    const platform::Input& input = world.GetInput();
    if (input.GetKeyDown(platform::Key::Space))
        AddCoins(1000);
    if (input.GetKeyDown(platform::Key::Q))
        AddCoins(1);
}

void GameManager::SendLevelStart() {
    GetWorld().GetSystem<platform::Analytics>().LevelStart("start", true, "", "");
}

void GameManager::PlayHaptic(platform::HapticImpact type) {
    if (HapticEnabled())
        GetWorld().GetSystem<platform::Haptics>().Play(type, false);
}

}  // namespace game
