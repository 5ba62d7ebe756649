// The HUD a player sees, built from the game's own content/hud.json over the default park: the counter
// shows the stored balance, the buy control and the arrows follow the park's indices, money popups rise
// over paying guests, the win screen's coin shower ends with the collect button, and the level screens,
// settings and debug overlay do what their buttons say.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "content/ContentLoader.h"
#include "content/SceneBuilder.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/Prefs.h"
#include "game/core/StoreKeys.h"
#include "game/core/UIManager.h"
#include "game/hud/MoneySpend.h"
#include "game/hud/MoneySpendCount.h"
#include "game/hud/UIBuyAttraction.h"
#include "game/hud/UIChangeAttraction.h"
#include "game/hud/UICoins.h"
#include "game/hud/UIDebugOverlay.h"
#include "game/hud/UIFlyText.h"
#include "game/hud/UIGameSpeed.h"
#include "game/hud/UIProgress.h"
#include "game/hud/UISettings.h"
#include "game/hud/UITrophyRoad.h"
#include "game/hud/UIUpgrade.h"
#include "game/hud/UIWinScreen.h"
#include "game/park/AmusementPark.h"
#include "platform/anim/Animator.h"
#include "platform/core/Application.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/services/Haptics.h"
#include "platform/store/PrefsSystem.h"
#include "platform/store/SqliteConnection.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICanvasGroup.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UIText.h"

#include "../support/ScratchSave.h"

namespace {

using game::AmusementPark;
using game::GameManager;

// Simulated seconds for one step, a sixtieth. Tests count time in frames, so `Frames(30)` is half
// a second and `Frames(60)` a full one, however long the test itself takes to run.
constexpr double kFrame = 1.0 / 60.0;

// The content is loaded on the first call and shared after that. Each diagnostic line is recorded
// as a failure, so content that loads but still reports something fails the test that asked first.
// Callers get a const reference and must copy it before changing a table.
const content::GameContent& DefaultContent() {
    static const std::optional<content::GameContent> loaded = [] {
        content::Diagnostics d;
        auto c = content::LoadGameContent(std::filesystem::path(PARKLOOP_SOURCE_DIR) / "content", d);
        for (const auto& line : d.Lines()) ADD_FAILURE() << line;
        return c;
    }();
    // The static keeps an empty result too, so a failed load isn't tried again: each later caller
    // ends here and throws, without the diagnostic lines being repeated.
    if (!loaded)
        throw std::runtime_error("the default content does not load");
    return *loaded;
}

// gtest builds a new fixture for each test, so each one has its own world and its own copy of the
// content. The game objects are reached through static `Instance` pointers, which is why a test
// calls `Start` before it touches any of them.
class Hud : public ::testing::Test {
protected:
    platform::World world;
    // A copy, not a reference: a test may edit a table here before `Start`, and the change must
    // not leak into the content the other tests share.
    content::GameContent design = DefaultContent();

    // Called by each test instead of from `SetUp`, so that a test can change `design` first. The
    // scene is built from `design` as it stands at this call, and three frames run before the park
    // and the UI state are checked.
    void Start() {
        content::BuildGameScene(world, design);
        Frames(3);
        ASSERT_NE(AmusementPark::Instance, nullptr);
        ASSERT_EQ(game::UIManager::Instance->GetCurrentState(), game::UIState::ActionPhase);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kFrame);
    }
    platform::PrefsStore& Store() { return game::Prefs(world); }
    platform::UISystem& Ui() { return world.GetSystem<platform::UISystem>(); }
    /// A tap on the widget through the hit test, delivered in the next frame.
    bool Click(const std::string& name) {
        // False means that no tap was placed, as with a widget that is hidden. No frame is stepped
        // in that case, so a failed click doesn't move the world on.
        if (!Ui().ClickNamed(name))
            return false;
        // The tap takes effect during this step. Without it the caller would compare the state
        // from before the button's handler ran.
        Frames(1);
        return true;
    }
    // Looks only below the `HUD` object and also finds inactive widgets, so a test can ask whether
    // a hidden one is hidden. A wrong name throws with that name, so callers can use the reference
    // without a null check.
    platform::SceneObject& Widget(const std::string& name) {
        platform::SceneObject* hud = world.Find("HUD");
        platform::SceneObject* o = hud ? hud->FindChild(name) : nullptr;
        if (!o)
            throw std::runtime_error("no widget " + name);
        return *o;
    }
    std::string TextOf(const std::string& name) {
        return Widget(name).GetComponent<platform::UIText>()->Text();
    }
    bool Interactable(const std::string& name) {
        return Widget(name).GetComponent<platform::UIButton>()->Interactable();
    }
    int Coins() { return GameManager::Instance->Coins(); }
    // Record i holds the price of opening attraction i + 1: `Price(0)` is what the first purchase
    // costs and `Price(1)` what the second costs. A record past the end of the table throws
    // through `at`.
    int Price(int record) {
        return design.tables.AttractionsInfo.at(static_cast<std::size_t>(record)).PriceNextAttraction;
    }
};

TEST_F(Hud, FreshParkShowsBalancePriceAndArrows) {
    Start();
    EXPECT_EQ(TextOf("CoinsText"), std::to_string(Coins()));
    EXPECT_EQ(TextOf("BuyAttractionPrice"), std::to_string(Price(0)));
    EXPECT_EQ(game::UIBuyAttraction::Instance->Price(), Price(0));
    EXPECT_FALSE(Interactable("ChangeAttractionLeft")) << "nothing left of attraction 0";
    EXPECT_TRUE(Interactable("ChangeAttractionRight")) << "the list goes on, bought or not";
    // Compared with the balance instead of a fixed answer, so the check holds whether or not the
    // designer's starting balance covers the first price.
    EXPECT_EQ(Interactable("BuyAttraction"), Coins() >= Price(0));
    EXPECT_FALSE(Widget("DebugButtons").ActiveSelf()) << "the test buttons are off the player's screen";
}

TEST_F(Hud, CounterShowsAllDigitsAndPulsesOnGainsOnly) {
    Start();
    auto* pulse = Widget("CoinsCounter").GetComponent<platform::Animator>();
    // Emptying the balance first makes the next gain the whole total, so the expected text is
    // exactly the 1234567 added.
    GameManager::Instance->RemoveCoins(GameManager::Instance->Coins());
    Frames(30);
    GameManager::Instance->AddCoins(1234567);
    // No frame is stepped between the gain and these checks: the label and the pulse must change
    // within `AddCoins` itself.
    EXPECT_EQ(TextOf("CoinsText"), "1234567");
    EXPECT_TRUE(pulse->IsInState("ScaleCoins"));
    // One second is enough for the pulse to finish. It has to be over before the spending check,
    // or a pulse left from the gain would look like one caused by the loss.
    Frames(60);
    ASSERT_FALSE(pulse->IsInState("ScaleCoins")) << "the pulse is a one-shot";
    GameManager::Instance->RemoveCoins(1000000);
    EXPECT_EQ(TextOf("CoinsText"), "234567");
    EXPECT_FALSE(pulse->IsInState("ScaleCoins")) << "spending changes the number without a pulse";
}

TEST_F(Hud, BuyingOpensTheNextAttractionForExactlyItsPriceThenArrowsKeepToTheList) {
    Start();
    AmusementPark& park = *AmusementPark::Instance;
    const int last = static_cast<int>(park.AttractionsList().size()) - 1;
    // The arrows are later walked past the bought attractions 0 and 1, so the list needs at least
    // one more, index 2.
    ASSERT_GE(last, 2);
    // Too few coins: the button is off and a press changes nothing.
    GameManager::Instance->RemoveCoins(Coins() - (Price(0) - 1));
    // Removing all but `Price(0) - 1` coins leaves the balance one short, the closest value that
    // must still be refused. The button has to switch off without a frame in between.
    EXPECT_FALSE(Interactable("BuyAttraction"));
    // Called directly, past the disabled button, so this tests the method's own check of the
    // balance and not the button's.
    game::UIBuyAttraction::Instance->BuyAttraction();
    EXPECT_EQ(park.OpenAttractionIndex(), 0);
    EXPECT_EQ(Coins(), Price(0) - 1);

    // The balance was `Price(0) - 1`, so adding 5000 covers the price whatever the content sets it
    // to.
    GameManager::Instance->AddCoins(5000);
    const int before = Coins();
    ASSERT_TRUE(Interactable("BuyAttraction"));
    ASSERT_TRUE(Click("BuyAttraction"));
    EXPECT_EQ(Store().GetInt(game::keys::OpenAttractionIndex), 1);
    EXPECT_EQ(park.CurrentAttractionIndex(), 1);
    EXPECT_EQ(Coins(), before - Price(0));
    EXPECT_EQ(TextOf("BuyAttractionPrice"), std::to_string(Price(1))) << "the price of the one after";
    EXPECT_EQ(TextOf("CoinsText"), std::to_string(Coins()));

    ASSERT_TRUE(Click("ChangeAttractionLeft"));
    EXPECT_EQ(park.CurrentAttractionIndex(), 0);
    EXPECT_FALSE(Interactable("ChangeAttractionLeft"));
    // The return value is ignored on purpose: what counts is that the index stays at 0, whether or
    // not the tap was accepted.
    Click("ChangeAttractionLeft");
    EXPECT_EQ(park.CurrentAttractionIndex(), 0) << "a press on the disabled arrow does nothing";

    // Right past the bought ones: the groups of a bought attraction hide, and the arrow stops at the end.
    for (int i = 0; i < last + 2; ++i) Click("ChangeAttractionRight");
    // From index 0, `last` presses reach the end and the loop makes two more, so this also shows
    // that the index doesn't run past the list or wrap round to the start.
    EXPECT_EQ(park.CurrentAttractionIndex(), last);
    EXPECT_FALSE(Interactable("ChangeAttractionRight"));
    EXPECT_TRUE(Interactable("ChangeAttractionLeft"));
    EXPECT_FALSE(Widget("NextAttraction").ActiveSelf());
    EXPECT_FALSE(Widget("UpgradePanel").ActiveSelf()) << "no upgrades for an attraction not bought";
    while (park.CurrentAttractionIndex() > 1) ASSERT_TRUE(Click("ChangeAttractionLeft"));
    // The walk back stops at index 1, the newest attraction bought, so this is the first step at
    // which the two groups must return.
    EXPECT_TRUE(Widget("NextAttraction").ActiveSelf()) << "back on a bought attraction";
    EXPECT_TRUE(Widget("UpgradePanel").ActiveSelf());
}

TEST_F(Hud, BuyPriceIsPlainDigitsAndFrozenOnceEveryAttractionOnOfferIsOpen) {
    // Set before `Start` because the scene takes its prices from `design`. Six digits would show
    // any shortening, such as the K used in the money popups.
    design.tables.AttractionsInfo.at(0).PriceNextAttraction = 150000;
    Start();
    EXPECT_EQ(TextOf("BuyAttractionPrice"), "150000");
    AmusementPark& park = *AmusementPark::Instance;
    GameManager::Instance->AddCoins(100000000);
    // Each pass buys one attraction. The limit of 20 ends the loop if a purchase is refused, so
    // the test fails at the next assertion instead of hanging.
    for (int i = 0; i < 20 && park.OpenAttractionIndex() < park.MaxAttractionCount; ++i)
        game::UIBuyAttraction::Instance->BuyAttraction();
    ASSERT_EQ(park.OpenAttractionIndex(), park.MaxAttractionCount);
    const std::string frozen = TextOf("BuyAttractionPrice");
    const int coins = Coins();
    // The label keeps the price of the last purchase made. With a maximum of 4, the fourth
    // purchase was paid from record 3, and record 3 is still on show.
    EXPECT_EQ(frozen, std::to_string(Price(park.MaxAttractionCount - 1)));
    // Refreshing the label by hand must not move it on to a record past the last attraction on
    // offer.
    game::UIBuyAttraction::Instance->UpdatePrice();
    EXPECT_EQ(TextOf("BuyAttractionPrice"), frozen);
    EXPECT_FALSE(Interactable("BuyAttraction"));
    game::UIBuyAttraction::Instance->BuyAttraction();
    EXPECT_EQ(Coins(), coins) << "nothing left to open: a press takes no coins";
}

TEST_F(Hud, MoneyPopupsRiseOverPayingGuestsAndGoAfterThreeSeconds) {
    Start();
    auto& money = *game::MoneySpend::Instance;
    platform::Camera* camera = platform::Camera::Main(world);
    ASSERT_NE(camera, nullptr);
    platform::SceneObject& ahead = world.CreateObject("Ahead");
    // Ten units along the camera's forward vector puts this guest in the middle of the view. The
    // other goes the same distance the opposite way, so only the side of the camera differs.
    ahead.GetTransform().SetPosition(camera->GetTransform().Position() +
                                     camera->GetTransform().Forward() * 10.0f);
    platform::SceneObject& behind = world.CreateObject("Behind");
    behind.GetTransform().SetPosition(camera->GetTransform().Position() -
                                      camera->GetTransform().Forward() * 10.0f);

    // The expected place comes from the camera's own projection, so the test holds for any camera
    // position in the content. The popup may be off by half a pixel on each axis.
    const glm::vec3 expected = camera->WorldToScreenPoint(ahead.GetTransform().Position());
    money.ShowMoney(ahead, 250);
    money.ShowMoney(ahead, 12500);
    money.ShowMoney(behind, 99);
    EXPECT_EQ(money.PopupsShown(), 2u) << "a guest behind the camera gets no popup";
    // Inactive children of the popup parent are skipped, so only popups on show are counted, in
    // the order they were created.
    std::vector<platform::SceneObject*> popups;
    for (platform::SceneObject* child : money.Object().Children())
        if (child->ActiveSelf())
            popups.push_back(child);
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_NEAR(popups[0]->GetTransform().Position().x, expected.x, 0.5f);
    EXPECT_NEAR(popups[0]->GetTransform().Position().y, expected.y, 0.5f);
    EXPECT_EQ(popups[0]->FindChild("MoneyPopupBody")->GetComponent<platform::UIText>()->Text(), "250$");
    // From 1000 up the popup shows whole thousands and drops the rest: 12500 becomes 12K, not
    // 12.5K or 13K.
    EXPECT_EQ(popups[1]->FindChild("MoneyPopupBody")->GetComponent<platform::UIText>()->Text(), "12K$");
    // The reference becomes empty when the object is destroyed, so it can still be asked
    // afterwards. The raw pointer in `popups` must not be used by then.
    platform::Ref<platform::SceneObject> first(popups[0]);
    // About 174 frames, just short of three seconds. The next wait adds 0.2 seconds and one frame,
    // which carries the total past the limit, so the two checks enclose the moment of removal.
    Frames(static_cast<int>(2.9 / kFrame));
    EXPECT_FALSE(first.IsEmpty());
    Frames(static_cast<int>(0.2 / kFrame) + 1);
    EXPECT_TRUE(first.IsEmpty()) << "a popup lives 3 seconds";
}

TEST_F(Hud, APopupRisesAndFadesOverItsLife) {
    Start();
    platform::Camera* camera = platform::Camera::Main(world);
    platform::SceneObject& ahead = world.CreateObject("Ahead");
    ahead.GetTransform().SetPosition(camera->GetTransform().Position() +
                                     camera->GetTransform().Forward() * 10.0f);
    game::MoneySpend::Instance->ShowMoney(ahead, 40);
    platform::SceneObject* popup = nullptr;
    for (platform::SceneObject* child : game::MoneySpend::Instance->Object().Children())
        if (child->ActiveSelf())
            popup = child;
    ASSERT_NE(popup, nullptr);
    platform::SceneObject& body = *popup->FindChild("MoneyPopupBody");
    // The starting height and alpha are read after ten frames, once the popup's animation is under
    // way.
    Frames(10);
    const float early = body.GetTransform().LocalPosition().y;
    const float shown = popup->GetComponent<platform::UICanvasGroup>()->Alpha();
    // That makes 90 frames, or 1.5 seconds, half of the popup's life, so `popup` and `body` still
    // point to living objects.
    Frames(80);
    EXPECT_LT(body.GetTransform().LocalPosition().y, early - 50.0f) << "it rises (y grows downwards)";
    EXPECT_LT(popup->GetComponent<platform::UICanvasGroup>()->Alpha(), shown) << "and fades";
}

TEST_F(Hud, WinScreenShowerEndsWithTheCollectButtonAndTheReward) {
    Start();
    game::UIManager::Instance->OnTestWinLoseClick(true);
    Frames(1);
    ASSERT_EQ(game::UIManager::Instance->GetCurrentState(), game::UIState::Finish);
    auto& win = *game::UIWinScreen::Instance;
    platform::SceneObject& collect = Widget("Collect");
    EXPECT_FALSE(collect.ActiveSelf());
    // One counter limits both loops: the shower must start within 200 frames, and it must end
    // before the total reaches 2000. A shower that never ends then fails a check instead of
    // hanging the test.
    int frames = 0;
    while (!win.IsCoinsFly() && frames++ < 200) Frames(1);
    ASSERT_TRUE(win.IsCoinsFly());
    const std::size_t n = win.Coins().size();
    EXPECT_GE(n, 10u);
    EXPECT_LE(n, 14u);
    const glm::vec2 screen = Ui().ScreenSize();
    for (const game::FlyCoin& c : win.Coins()) {
        // The waypoints are scattered round the middle of the screen, at most 100 pixels away on
        // each axis.
        EXPECT_NEAR(c._customPos.x, screen.x * 0.5f, 100.0f);
        EXPECT_NEAR(c._customPos.y, screen.y * 0.5f, 100.0f);
    }
    // Every coin reaches its waypoint before it turns to the counter.
    std::size_t turned = 0;
    while (win.IsCoinsFly() && frames++ < 2000) {
        for (const game::FlyCoin& c : win.Coins()) {
            // A cleared flag means that the coin has passed its waypoint and is on its way to the
            // counter. While any coin still has it set, the collect button must stay hidden.
            if (!c._goToCustomPos) {
                ++turned;
                continue;
            }
            EXPECT_FALSE(collect.ActiveSelf());
        }
        Frames(1);
    }
    // `turned` adds up coins over frames, so one coin is counted many times. It only proves that
    // the second leg of the flight was seen at all.
    EXPECT_GT(turned, 0u);
    EXPECT_FALSE(win.IsCoinsFly());
    EXPECT_TRUE(collect.ActiveSelf()) << "the collect button once the last coin is in";
    EXPECT_EQ(TextOf("CoinsText"), std::to_string(Coins())) << "the counter now shows the reward";
}

TEST_F(Hud, TrophyRoadAndTitleFollowTheLevelNumber) {
    Start();
    auto* road = static_cast<game::UITrophyRoad*>(Widget("TrophyRoad").GetComponent<game::UITrophyRoad>());
    ASSERT_EQ(road->_listLevels.size(), 5u);
    auto* crown = Widget("RoadCrown").GetComponent<platform::Animator>();
    // The road repeats every six levels: 0 and 6 give position 0, while 5 and 11 give position 5.
    // At position 5 all five markers are complete and none is current, which is when the crown
    // animates.
    for (int level : {0, 3, 4, 5, 6, 11}) {
        SCOPED_TRACE(level);
        GameManager::Instance->SetLevelNum(level);
        road->Show();
        const int p = level % 6;
        for (int i = 0; i < 5; ++i) {
            const auto& m = road->_listLevels[static_cast<std::size_t>(i)];
            EXPECT_EQ(m._complete->ActiveSelf(), i < p);
            EXPECT_EQ(m._current->ActiveSelf(), i == p);
            EXPECT_EQ(m._next->ActiveSelf(), i > p);
        }
        EXPECT_EQ(crown->Enabled(), p == 5) << "the special look after the last marker";
    }
    // The loop leaves the level at 11, so it goes back to 0 for the title check, where level 0
    // must read as Park 1.
    GameManager::Instance->SetLevelNum(0);
    game::UIManager::Instance->OnTestWinLoseClick(true);
    Frames(1);
    EXPECT_EQ(TextOf("LevelTitleText"), "Park 1") << "the level just won, counted from 1";
    ASSERT_TRUE(Click("SkinButton"));
    EXPECT_TRUE(Widget("SkinButton").GetComponent<platform::Animator>()->IsInState("SkinBtnShow"));
}

TEST_F(Hud, UpgradeShopWritesTheBalanceWithoutNotificationAndStopsAtMax) {
    Start();
    int notified = 0;
    // Counts from before the first `SetCoins` until after the purchase, so setting the balance,
    // winning and buying must all leave it at 0.
    GameManager::Instance->OnUpdateMoney.Subscribe([&] { ++notified; });
    GameManager::Instance->SetCoins(700);
    game::UIManager::Instance->OnTestWinLoseClick(true);
    Frames(1);
    auto* shop = Widget("UpgradeShop").GetComponent<game::UIUpgrade>();
    EXPECT_EQ(TextOf("UpgradeShopCount"), "0/6");
    EXPECT_EQ(TextOf("UpgradeShopPrice"), "500");
    ASSERT_TRUE(Click("Upgrade"));
    // The win adds the level's reward and the first step costs 500: 700 - 500 leaves 200 plus the
    // reward.
    EXPECT_EQ(Coins(), 200 + GameManager::Instance->GetCoinsAddByLvl());
    EXPECT_EQ(GameManager::Instance->UpgradeElement(), 1);
    EXPECT_EQ(TextOf("UpgradeShopCount"), "1/6");
    EXPECT_EQ(TextOf("CoinsText"), std::to_string(Coins()));
    EXPECT_EQ(notified, 0) << "the shop raises no money-changed notification";
    GameManager::Instance->SetCoins(0);
    // Needed because `SetCoins` raises no notification, so the shop is told to look at the balance
    // again.
    shop->UpdateVisual();
    EXPECT_FALSE(Interactable("Upgrade"));
    EXPECT_TRUE(Widget("UpgradeShopGray").ActiveSelf());
    Click("Upgrade");
    EXPECT_EQ(GameManager::Instance->UpgradeElement(), 1);

    GameManager::Instance->SetUpgradeElement(6);
    GameManager::Instance->SetCoins(1000000);
    shop->Show();
    EXPECT_EQ(TextOf("UpgradeShopCount"), "6/6");
    EXPECT_TRUE(Widget("UpgradeShopMax").ActiveSelf());
    EXPECT_FALSE(Interactable("Upgrade"));
    // Again past the disabled button: with 1000000 coins the price is no obstacle, so only the
    // method's own limit of six steps can stop this purchase.
    shop->Upgrade();
    EXPECT_EQ(GameManager::Instance->UpgradeElement(), 6);
    EXPECT_EQ(Coins(), 1000000);
}

// On a real save file: the balance the shop writes and the step it counts reach the file together, in
// the batch of the frame of the click.
TEST(HudSave, UpgradeShopBalanceAndStepAreSavedInTheSameFrame) {
    // Declared before the world, so it's destroyed after it: the scratch save outlives the store
    // that writes to its file.
    const support::ScratchSave save("hud-shop");
    const std::filesystem::path& file = save.Path();
    platform::World world;
    // The store is put in place before the scene is built, so the game reads and writes this file
    // from its first frame.
    world.GetSystem<platform::PrefsSystem>().Use(platform::PrefsStore::Open(file));
    content::GameContent design = DefaultContent();
    content::BuildGameScene(world, design);
    for (int i = 0; i < 3; ++i) world.Step(kFrame);
    GameManager::Instance->SetCoins(600);
    game::UIManager::Instance->OnTestWinLoseClick(true);
    world.Step(kFrame);
    auto& ui = world.GetSystem<platform::UISystem>();
    ASSERT_TRUE(ui.ClickNamed("Upgrade"));
    world.Step(kFrame);  // the click, and the frame's batch handed to the writer
    const int coins = GameManager::Instance->Coins();
    // The batch is written apart from the frame, so it's flushed before the file is read.
    ASSERT_TRUE(game::Prefs(world).Flush());
    std::string error;
    // A second, read-only connection sees what is really in the file, not the values the store
    // holds in memory.
    auto db = platform::SqliteConnection::Open(file, SQLITE_OPEN_READONLY, error);
    ASSERT_TRUE(db) << error;
    EXPECT_EQ(db.QueryInt("SELECT value FROM prefs WHERE key='UpgradeElement'", error), 1);
    EXPECT_EQ(db.QueryInt("SELECT value FROM prefs WHERE key='Coins'", error), coins);
    EXPECT_EQ(coins, 600 + GameManager::Instance->GetCoinsAddByLvl() - 500);
}

TEST_F(Hud, ProgressBarEasesUpAndDropsAtOnce) {
    Start();
    game::UIManager::Instance->OnTestWinLoseClick(true);
    Frames(1);
    auto& progress = *game::UIProgress::Instance;
    platform::UISlider& bar = *Widget("ProgressBar").GetComponent<platform::UISlider>();
    EXPECT_EQ(bar.Value(), 0.0f) << "shown empty";
    progress.UpdateProg(0.4f);
    Frames(1);
    EXPECT_FLOAT_EQ(bar.Value(), 0.4f) << "within 0.5: at once";
    progress.UpdateProg(10.4f);
    Frames(1);
    // With a gap of more than 0.5 the bar covers 15% of it per frame: from 0.4 towards 10.4 that
    // is 1.5, giving 1.9. The next frame covers 15% of the remaining 8.5 and gives 3.175.
    EXPECT_NEAR(bar.Value(), 0.4f + 0.15f * 10.0f, 1e-4f);
    Frames(1);
    EXPECT_NEAR(bar.Value(), 1.9f + 0.15f * 8.5f, 1e-4f);
    Frames(60);
    // Easing alone would only come close. After about 19 frames the gap is below 0.5 and the bar
    // jumps to the target, so the value can be compared as equal.
    EXPECT_FLOAT_EQ(bar.Value(), 10.4f);
    progress.UpdateProg(2.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(bar.Value(), 2.0f) << "a lower target: at once";
}

TEST_F(Hud, FlyTextHidesOnShowAndPlaysOnDemand) {
    Start();
    platform::SceneObject& label = Widget("FlyTextLabel");
    EXPECT_FALSE(label.ActiveSelf());
    game::UIFlyText::Instance->Play();
    Frames(1);
    EXPECT_TRUE(label.ActiveSelf());
    EXPECT_TRUE(label.GetComponent<platform::Animator>()->IsInState("FlyText"));
    // Hides the label within the call, even while its animation is playing.
    game::UIFlyText::Instance->Show();
    EXPECT_FALSE(label.ActiveSelf());
}

TEST(HudBoot, LoadingLogoPlaysOnTheFirstFrame) {
    platform::World world;
    content::BuildBootScene(world, DefaultContent());
    // A single step, so the logo must be playing from the very first frame, with no frame before
    // it in another state.
    world.Step(kFrame);
    platform::SceneObject* logo = world.Find("LoadingTitle");
    ASSERT_NE(logo, nullptr);
    auto* animator = logo->GetComponent<platform::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->IsInState("ShowLogo"));
}

TEST_F(Hud, SettingsToggleHapticsAndFullScreenAndSaveAtOnce) {
    Start();
    EXPECT_FALSE(Widget("SettingsPanel").ActiveSelf());
    ASSERT_TRUE(Click("Settings"));
    EXPECT_TRUE(Widget("SettingsPanel").ActiveSelf());
    EXPECT_EQ(TextOf("SettingsVersion").rfind("Version ", 0), 0u);
    const float scale = world.GetTime().TimeScale();
    ASSERT_TRUE(Click("HapticsToggle"));
    // The fallback of 1 stands for a key that was never written, so reading 0 proves that the
    // click stored the setting.
    EXPECT_EQ(Store().GetInt(game::keys::HapticEnabled, 1), 0);
    EXPECT_EQ(TextOf("HapticsToggle"), "Haptics: off");
    auto& haptics = world.GetSystem<platform::Haptics>();
    // The count is taken before the request and compared after it, so buzzes from earlier clicks
    // don't matter.
    const auto buzzes = haptics.TotalCount();
    GameManager::Instance->PlayHaptic(platform::HapticImpact::Light);
    EXPECT_EQ(haptics.TotalCount(), buzzes) << "the haptics gate reads the setting";
    ASSERT_TRUE(Click("FullScreenToggle"));
    EXPECT_TRUE(world.GetSystem<platform::Application>().FullScreen());
    EXPECT_EQ(Store().GetInt(game::keys::FullScreen), 1);
    world.GetInput().PressKey(platform::Key::F11);
    Frames(1);
    EXPECT_FALSE(world.GetSystem<platform::Application>().FullScreen()) << "F11 does the same";
    EXPECT_EQ(world.GetTime().TimeScale(), scale) << "the panel pauses nothing";
    ASSERT_TRUE(Click("Settings"));
    EXPECT_FALSE(Widget("SettingsPanel").ActiveSelf());
}

TEST_F(Hud, DebugButtonsAnswerScriptedClicksHiddenOrShown) {
    Start();
    auto& overlay = *game::UIDebugOverlay::Instance;
    ASSERT_FALSE(overlay.IsShown());
    EXPECT_FALSE(Ui().ClickNamed("DebugCoinsButton")) << "hidden: no touch reaches it";
    const int before = Coins();
    // Runs the button's action without the hit test, which is how a script can use the overlay
    // while it's hidden. The coins arrive within the call, with no frame stepped.
    EXPECT_TRUE(overlay.ClickHidden("DebugCoinsButton"));
    EXPECT_EQ(Coins(), before + 1000);
    EXPECT_FALSE(overlay.ClickHidden("NoSuchButton"));
    world.GetInput().PressKey(platform::Key::F1);
    Frames(1);
    EXPECT_TRUE(overlay.IsShown());
    ASSERT_TRUE(Click("DebugCoinsButton"));
    // The second 1000 comes from an ordinary tap, now that F1 has made the button reachable.
    EXPECT_EQ(Coins(), before + 2000);
}

TEST_F(Hud, TappingTheParkBoostsAndButtonsWinOverTheTapArea) {
    Start();
    auto& speed = *game::UIGameSpeed::Instance;
    // A tap on the buy control is the buy control's, not a boost.
    ASSERT_TRUE(Click("BuyAttraction"));
    EXPECT_FALSE(speed.IsMaxSpeed());
    ASSERT_TRUE(Click("SetMaxSpeed"));
    EXPECT_TRUE(speed.IsMaxSpeed());
    // The flag is set by the tap's own frame, but the time scale is compared only after 40 more,
    // about two thirds of a second, when it must have reached the maximum.
    Frames(40);
    EXPECT_NEAR(world.GetTime().TimeScale(), speed._maxGameSpeed, 1e-4f);
}

}  // namespace
