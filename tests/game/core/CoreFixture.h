/*
 * Builds a complete but tiny game in a world of its own and leaves the tests to step it. Build
 * assembles the objects under an inactive root, wires the references and then wakes the whole tree
 * at once; the game manager runs its Init on the first step after that. Tests can therefore write
 * to the store before Build, or between Build and the first frame, to imitate an existing save.
 * The world owns what is created, and the fixture's pointers are plain views into it.
 */
#pragma once
// A small game scene built in code: design tables, a screen-state switcher with three panels, level
// templates and the game manager, on an in-memory store.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/Prefs.h"
#include "game/core/StoreKeys.h"
#include "game/core/UIManager.h"
#include "platform/core/World.h"
#include "platform/services/Analytics.h"
#include "platform/services/Haptics.h"

namespace game::testing {

// Sixty of these make a second, but 1/60 has no exact binary form, so tests that need a period to
// end on a known frame step by 1/64 instead.
constexpr double kFrame = 1.0 / 60.0;

/// A widget that counts how often it was shown and hidden.
class CountingElement : public UIElement {
    PARKLOOP_COMPONENT(CountingElement)
public:
    int shows = 0;
    int hides = 0;
    // Counts first and then forwards to the base class, so the panel still switches its object on
    // and off as a real one would.
    void Show() override {
        ++shows;
        UIElement::Show();
    }
    void Hide() override {
        ++hides;
        UIElement::Hide();
    }
};

// The pointers stay null and the template lists empty until Build has run; Build appends to the
// lists, so call it once per test.
struct CoreFixture : ::testing::Test {
    platform::World world;
    platform::SceneObject* root = nullptr;
    CountingElement* action = nullptr;
    CountingElement* lose = nullptr;
    CountingElement* finish = nullptr;
    std::vector<Level*> tutors, levels;
    GameManager* manager = nullptr;

    platform::PrefsStore& Store() { return Prefs(world); }

    /// Builds the scene with `tutorCount` tutorial and `levelCount` regular templates (indices 100+i and
    /// 200+i) and wakes it; the game manager's first frame (Init) runs at the first Step.
    void Build(int tutorCount = 2, int levelCount = 3, int startBalance = 50, float eventPeriod = 10.0f) {
        root = &world.CreateObject("scene");
        // Kept asleep during assembly so that no component wakes while the references to the
        // others are still missing.
        root->SetActive(false);
        auto data = std::make_unique<GameData>();
        data->StartBalance = startBalance;
        world.CreateObject("GameData", root).AddComponent(std::move(data));

        auto element = [&](const char* name) {
            return &world.CreateObject(name, root).AddComponent<CountingElement>();
        };
        action = element("ActionPanel");
        lose = element("LosePanel");
        finish = element("WinPanel");
        auto ui = std::make_unique<UIManager>();
        // One panel per screen state, so a test can tell the current state from which object is
        // active.
        ui->_stateViews = {{"", UIState::ActionPhase, {action}},
                           {"", UIState::Lose, {lose}},
                           {"", UIState::Finish, {finish}}};
        world.CreateObject("UIManager", root).AddComponent(std::move(ui));

        auto& holder = world.CreateObject("templates", root);
        // The templates' holder stays inactive even after the root wakes, so the templates
        // themselves do not come to life; the game plays copies of them.
        holder.SetActive(false);
        auto container = std::make_unique<LevelsContainer>();
        auto makeLevel = [&](int index) {
            auto level = std::make_unique<Level>();
            // The index identifies a template in tests, because the level being played is a copy
            // and its address differs.
            level->_index = index;
            return static_cast<Level*>(&world.CreateObject("level " + std::to_string(index), &holder)
                                            .AddComponent(std::move(level)));
        };
        for (int i = 0; i < tutorCount; ++i) tutors.push_back(makeLevel(100 + i));
        for (int i = 0; i < levelCount; ++i) levels.push_back(makeLevel(200 + i));
        for (Level* l : tutors) container->_listTutors.emplace_back(l);
        for (Level* l : levels) container->_listLevels.emplace_back(l);
        auto& containerRef = static_cast<LevelsContainer&>(
            world.CreateObject("LevelsContainer", root).AddComponent(std::move(container)));

        auto gm = std::make_unique<GameManager>();
        gm->_levelsContainer = platform::Ref<LevelsContainer>(&containerRef);
        gm->_delayBetweenSendLEvelStart = eventPeriod;
        gm->_coinsAddByLvl = 500;
        manager =
            static_cast<GameManager*>(&world.CreateObject("GameManager", root).AddComponent(std::move(gm)));
        // Wakes everything together, now that the references are in place.
        root->SetActive(true);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kFrame);
    }
    // Counts the events sent under the level-start name since this world was made.
    std::uint64_t LevelStarts() {
        return world.GetSystem<platform::Analytics>().SentCount(platform::Analytics::LevelStartName);
    }
};

}  // namespace game::testing
