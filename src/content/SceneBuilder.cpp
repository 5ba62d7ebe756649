/*
 * Turns the game content into scene objects and their components. Registration hands the world one
 * callback per scene, each building its scene from a shared copy of the content. The game scene is
 * put together in order of dependence: the HUD elements come before the views that list them, the
 * level templates before the container that refers to them, and the container before the manager
 * that points at it.
 */
#include "content/SceneBuilder.h"

#include <map>
#include <memory>

#include "content/HudBuilder.h"
#include "content/ParkBuilder.h"
#include "game/core/AppManager.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/LevelsContainer.h"
#include "game/core/UIManager.h"

namespace content {

using platform::Ref;
using platform::SceneObject;
using platform::World;

void RegisterScenes(World& world, const GameContent& content) {
    // Both callbacks hold this one copy through the shared pointer, so it lives as long as either
    // of them and does not depend on the caller's argument.
    auto shared = std::make_shared<GameContent>(content);
    world.RegisterScene(BootSceneName, [shared](World& w) { BuildBootScene(w, *shared); });
    world.RegisterScene(content.app.gameEntrySceneName, [shared](World& w) { BuildGameScene(w, *shared); });
}

// The entry scene name stored here is the same string RegisterScenes registers the game scene
// under, so the two have to come from the same content.
void BuildBootScene(World& world, const GameContent& content) {
    auto app = std::make_unique<game::AppManager>();
    app->_targetFramerate = content.app.targetFramerate;
    app->_gameEntrySceneName = content.app.gameEntrySceneName;
    app->_loadingScreenTime = content.app.loadingScreenTime;
    world.CreateObject("AppManager").AddComponent(std::move(app));
    BuildLoadingScreen(world, content.hud);
}

namespace {
// A level template: the root of a copy-to-be with its park, asleep under the inactive template holder.
Ref<game::Level> BuildLevelTemplate(World& world, SceneObject& holder, const LevelDesign& design,
                                    const ParkContent& park) {
    SceneObject& root = world.CreateObject(design.name, &holder);
    auto level = std::make_unique<game::Level>();
    level->_index = design.index;
    // The unique_ptr gives up ownership here, so the level is reached afterwards through the
    // reference AddComponent returns. The cast is valid because the component just added is a
    // Level.
    auto* added = static_cast<game::Level*>(&root.AddComponent(std::move(level)));
    // An index past the end leaves the level without park content: with two parks, indexes 0 and 1
    // are built and 2 is skipped.
    if (design.parkIndex < park.parks.size())
        BuildLevelContent(world, root, park, park.parks[design.parkIndex]);
    return Ref<game::Level>(added);
}
}  // namespace

void BuildGameScene(World& world, const GameContent& content) {
    // Everything is built under an inactive root and woken at the end, so every component sees its
    // designer values and references in place when it is created.
    SceneObject& scene = world.CreateObject("GameScene");
    scene.SetActive(false);

    // The tables are copied into the component, since the content is shared and const.
    auto data = std::make_unique<game::GameData>();
    data->StartBalance = content.tables.StartBalance;
    data->guestLevelsInfo = content.tables.guestLevelsInfo;
    data->UpgradeButtons = content.tables.UpgradeButtons;
    data->AttractionsInfo = content.tables.AttractionsInfo;
    world.CreateObject("GameData", &scene).AddComponent(std::move(data));

    // Links element names to the built elements. BuildHud gets it first, and the state views below
    // look their elements up in it.
    std::map<std::string, Ref<game::UIElement>> elements;
    BuildHud(world, scene, content.hud, elements);
    auto ui = std::make_unique<game::UIManager>();
    for (const StateViewDesign& view : content.hud.stateViews) {
        game::UIStateViewData record;
        record.title = view.title;
        record.uIState = view.uIState;
        // The lookup inserts a default Ref for a name the map does not hold, so the list keeps one
        // entry per designed name, in the designer's order.
        for (const std::string& name : view.activeElements) record.activeElements.push_back(elements[name]);
        ui->_stateViews.push_back(std::move(record));
    }
    world.CreateObject("UIManager", &scene).AddComponent(std::move(ui));

    SceneObject& containerObject = world.CreateObject("LevelsContainer", &scene);
    SceneObject& templates = world.CreateObject("LevelTemplates", &containerObject);
    // The holder is switched off in its own right, because the scene root above it is switched on
    // at the end while the templates are to stay asleep.
    templates.SetActive(false);
    auto container = std::make_unique<game::LevelsContainer>();
    for (const LevelDesign& l : content.tutorials)
        container->_listTutors.push_back(BuildLevelTemplate(world, templates, l, content.park));
    for (const LevelDesign& l : content.levels)
        container->_listLevels.push_back(BuildLevelTemplate(world, templates, l, content.park));
    // After the move the local pointer is null, so both lists must be filled before this line, and
    // the manager takes its reference from the returned component.
    auto& containerRef =
        static_cast<game::LevelsContainer&>(containerObject.AddComponent(std::move(container)));

    auto manager = std::make_unique<game::GameManager>();
    manager->_mainTimer = content.gameManager.mainTimer;
    manager->_delayBetweenSendLEvelStart = content.gameManager.delayBetweenSendLevelStart;
    manager->_coinsAddByLvl = content.gameManager.coinsAddByLvl;
    manager->_levelsContainer = Ref<game::LevelsContainer>(&containerRef);
    world.CreateObject("GameManager", &scene).AddComponent(std::move(manager));

    // This has to stay last: anything added after it would join a scene that is already awake.
    scene.SetActive(true);
}

}  // namespace content
