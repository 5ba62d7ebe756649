/*
 * Stamps each event with a running number and the real time, counts it by name, offers it to the
 * sink if there is one, then keeps it in a bounded history.
 */
#include "platform/services/Analytics.h"

#include "platform/core/World.h"
#include "platform/services/AnalyticsLog.h"

namespace platform {

Analytics::Analytics(World& world) : _world(&world), _sink(std::make_unique<AnalyticsLog>()) {}

void Analytics::Send(AnalyticsEvent event) {
    event.sequence = ++_sent;
    event.realTime = _world->GetTime().RealTime();
    ++_sentByName[event.name];
    if (_sink)
        _sink->Receive(event);
    // The move comes after the count and the sink, since both still read the event.
    _recent.push_back(std::move(event));
    // Each call adds one event, so dropping one is enough: the 65th pushes out the first.
    if (_recent.size() > RecentCapacity)
        _recent.pop_front();
}

void Analytics::LevelStart(std::string_view level, bool fpsMeasuring, std::string_view skin,
                           std::string_view gameType) {
    AnalyticsEvent event{std::string(LevelStartName)};
    event.Add("level", level).Add("fps_measuring", fpsMeasuring).Add("skin", skin).Add("game_type", gameType);
    Send(std::move(event));
}

std::uint64_t Analytics::SentCount(std::string_view name) const {
    auto it = _sentByName.find(name);
    return it == _sentByName.end() ? 0 : it->second;
}

void Analytics::SetLogPath(const std::filesystem::path& path) {
    _sink = std::make_unique<AnalyticsLog>(path);
}

}  // namespace platform
