#pragma once
// One event for the analytics kit: a name and named fields in the order they were added (the order is
// part of the event, so it is kept as written).
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

using AnalyticsValue = std::variant<bool, std::int64_t, double, std::string>;

struct AnalyticsEvent {
    std::string name;
    std::vector<std::pair<std::string, AnalyticsValue>> fields;
    /// Stamped by the Analytics service when sent: 1 for the first event of the world.
    std::uint64_t sequence = 0;
    /// Stamped when sent: real time since the world started. [Units: s]
    double realTime = 0.0;

    AnalyticsEvent() = default;
    explicit AnalyticsEvent(std::string eventName) : name(std::move(eventName)) {}

    // One overload per kind of value, so that a string literal is never taken for a bool.
    AnalyticsEvent& Add(std::string key, bool value) { return Put<bool>(std::move(key), value); }
    AnalyticsEvent& Add(std::string key, int value) { return Put<std::int64_t>(std::move(key), value); }
    AnalyticsEvent& Add(std::string key, std::int64_t value) {
        return Put<std::int64_t>(std::move(key), value);
    }
    AnalyticsEvent& Add(std::string key, double value) { return Put<double>(std::move(key), value); }
    AnalyticsEvent& Add(std::string key, std::string_view value) {
        return Put<std::string>(std::move(key), value);
    }
    AnalyticsEvent& Add(std::string key, const char* value) {
        return Put<std::string>(std::move(key), value ? value : "");
    }

    /// The field's value, or nullptr when the event has no such field.
    const AnalyticsValue* Find(std::string_view key) const {
        for (const auto& [k, v] : fields) {
            if (k == key)
                return &v;
        }
        return nullptr;
    }

private:
    template <class T, class V>
    AnalyticsEvent& Put(std::string key, V&& value) {
        fields.emplace_back(std::piecewise_construct, std::forward_as_tuple(std::move(key)),
                            std::forward_as_tuple(std::in_place_type<T>, std::forward<V>(value)));
        return *this;
    }
};

}  // namespace platform
