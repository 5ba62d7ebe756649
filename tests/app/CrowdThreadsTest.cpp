// The crowd's pure work runs on the workers, its results applied on the game's thread in a fixed order:
// the park after many frames is the same, to the bit, for one thread and for several.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>

#include "app/GameSession.h"
#include "content/ContentLoader.h"
#include "game/core/GameManager.h"
#include "game/core/ParkStats.h"
#include "game/core/StoreKeys.h"
#include "game/guests/Guest.h"
#include "game/guests/GuestLookAhead.h"
#include "game/guests/GuestSpawner.h"
#include "game/park/AmusementPark.h"
#include "game/park/Attraction.h"
#include "platform/anim/Animator.h"
#include "platform/core/World.h"
#include "platform/jobs/JobSystem.h"
#include "platform/nav/NavAgent.h"
#include "platform/store/PrefsStore.h"

namespace fs = std::filesystem;

namespace {

/// FNV-1a over the bytes of what it is fed.
struct StateHash {
    std::uint64_t value = 1469598103934665603ull;
    template <class T>
    void Add(const T& v) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &v, sizeof(T));
        for (unsigned char b : bytes) value = (value ^ b) * 1099511628211ull;
    }
    void AddTree(const platform::SceneObject& o) {
        const platform::Transform& t = o.GetTransform();
        Add(t.LocalPosition());
        Add(t.LocalRotation());
        Add(o.ActiveSelf());
        for (const platform::SceneObject* child : o.Children()) AddTree(*child);
    }
};

/// The default park with every ride open and `guests` saved guests, sent out at once over the park.
std::uint64_t PlayAndHash(int threads, int guests, int frames) {
    const fs::path dir = fs::temp_directory_path() /
                         ("parkloop-threads-" + std::to_string(::getpid()) + "-" + std::to_string(threads));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        auto store = platform::PrefsStore::Open(dir / "save.sqlite3");
        store->SetInt(game::keys::OpenAttractionIndex, 10);
        store->SetInt(game::keys::CurrentAttractionIndex, 10);
        store->SetInt(game::keys::BuyersCount(0), guests);
        for (int i = 0; i < guests; ++i) store->SetInt(game::keys::BuyerLevel(i, 0), 1 + i % 3);
        store->EndFrame();
    }
    content::Diagnostics d;
    auto c = content::LoadGameContent(content::DefaultContentDirectory(), d);
    app::Options options;
    options.threads = threads;
    options.seed = 7;
    StateHash hash;
    {
        app::GameSession session(options, std::move(*c), std::nullopt, dir / "save.sqlite3");
        EXPECT_EQ(session.World().GetSystem<platform::JobSystem>().ThreadCount(), threads);
        const double frame = 1.0 / 60.0;
        while (session.World().ActiveSceneName() != "Game") session.Frame(frame);
        session.Frame(frame);
        session.Frame(frame);
        const auto& rides = game::AmusementPark::Instance->AttractionsList();
        int i = 0;
        for (const auto& g : game::GuestSpawner::Instance->GuestsList()) {
            if (!g || g->IsActive())
                continue;
            glm::vec3 at = rides[static_cast<std::size_t>(i) % rides.size()]
                               ->PointAttractionEnter()
                               ->GetTransform()
                               .Position();
            at += glm::vec3(static_cast<float>((i * 37) % 23) - 11.0f, 0.0f,
                            static_cast<float>((i * 53) % 19) + 2.0f);
            g->Object().GetTransform().SetPosition(at);
            g->SetCurrentIndex(i % static_cast<int>(rides.size()));
            g->Activate();
            ++i;
        }
        int posed = 0;
        std::size_t lookedAt = 0;
        const auto& lookAhead = session.World().GetSystem<game::GuestLookAhead>();
        for (int f = 0; f < frames; ++f) {
            session.Frame(frame);
            for (const auto& g : game::GuestSpawner::Instance->GuestsList())
                posed += g && g->GetComponent<platform::Animator>()->WasPosed();
            // The queue look-ahead's answers of every frame, as the workers left them.
            hash.Add(lookAhead.AnswersHash());
            lookedAt += lookAhead.LookedAt();
        }
        EXPECT_GT(posed, 0) << "some figures are in view, so posing is part of what is compared";
        EXPECT_GT(lookedAt, static_cast<std::size_t>(frames) * guests / 2)
            << "most guests' look-ahead ran in the pass, so its answers are part of what is compared";
        for (const auto& g : game::GuestSpawner::Instance->GuestsList()) {
            if (!g)
                continue;
            hash.Add(g->IsActive());
            hash.Add(g->CurrentIndex());
            hash.Add(g->CurrentCell() != nullptr);
            hash.Add(g->IsFirstInQueue());
            const auto* animator = g->GetComponent<platform::Animator>();
            hash.Add(animator->NormalizedTime());
            hash.Add(animator->CurrentStateName().size());
            const auto* agent = g->GetComponent<platform::NavAgent>();
            hash.Add(agent->Speed());
            hash.Add(agent->Velocity());
            hash.AddTree(g->Object());
        }
        for (const auto& a : game::AmusementPark::Instance->AttractionsList()) hash.Add(a->WaitList().size());
        hash.Add(game::GameManager::Instance->Coins());
        hash.Add(session.World().GetSystem<game::ParkStats>().RidesCompleted);
    }
    fs::remove_all(dir);
    return hash.value;
}

}  // namespace

TEST(CrowdThreads, TheParkAfterManyFramesIsTheSameForOneAndSeveralThreads) {
    constexpr int kGuests = 800;
    constexpr int kFrames = 900;  // 15 s: walking, queueing, riding and the first pay-outs
    const std::uint64_t one = PlayAndHash(1, kGuests, kFrames);
    EXPECT_EQ(PlayAndHash(4, kGuests, kFrames), one);
    EXPECT_EQ(PlayAndHash(8, kGuests, kFrames), one);
}
