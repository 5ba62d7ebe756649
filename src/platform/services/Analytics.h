#pragma once
// The analytics kit as the game sees it: events are stamped, kept in memory (the most recent ones, for
// tests and the headless summary) and handed to the installed sink, by default the local JSON-lines log.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/FrameSystem.h"
#include "platform/services/AnalyticsEvent.h"
#include "platform/services/AnalyticsSink.h"

namespace platform {

class Analytics : public FrameSystem {
public:
    static constexpr FrameSlot Slot = FrameSlot::None;
    /// How many of the latest events stay in memory. [Limit: > 0]
    static constexpr std::size_t RecentCapacity = 64;
    static constexpr std::string_view LevelStartName = "level_start";

    explicit Analytics(World& world);

    void Send(AnalyticsEvent event);
    /// The level-start event, fields in this order: "level", "fps_measuring", "skin", "game_type".
    void LevelStart(std::string_view level, bool fpsMeasuring, std::string_view skin,
                    std::string_view gameType);

    /// The latest events, oldest first, at most RecentCapacity.
    const std::deque<AnalyticsEvent>& RecentEvents() const { return _recent; }
    /// Events sent since the world started.
    std::uint64_t SentCount() const { return _sent; }
    /// Events of that name sent since the world started.
    std::uint64_t SentCount(std::string_view name) const;

    /// Writes events as JSON lines to `path` (appending); an empty path keeps them in memory only.
    void SetLogPath(const std::filesystem::path& path);
    /// Puts in another sink (a real kit); nullptr keeps events in memory only.
    void SetSink(std::unique_ptr<AnalyticsSink> sink) { _sink = std::move(sink); }

private:
    World* _world;
    std::unique_ptr<AnalyticsSink> _sink;
    std::deque<AnalyticsEvent> _recent;
    std::uint64_t _sent = 0;
    std::map<std::string, std::uint64_t, std::less<>> _sentByName;
};

}  // namespace platform
