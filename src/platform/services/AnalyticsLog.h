#pragma once
// The default analytics sink: appends each event as one JSON line to a local log file. Without a path
// it writes nothing (the Analytics service still keeps the recent events in memory).
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/services/AnalyticsSink.h"

namespace platform {

class AnalyticsLog : public AnalyticsSink {
public:
    /// An empty path writes nothing.
    explicit AnalyticsLog(std::filesystem::path path = {});
    ~AnalyticsLog() override;
    AnalyticsLog(const AnalyticsLog&) = delete;
    AnalyticsLog& operator=(const AnalyticsLog&) = delete;

    const std::filesystem::path& Path() const { return _path; }

    /// Appends the event and flushes, so a crash loses no event already sent. A failure to open or
    /// write is reported once on stderr; later events try again, and a failure after a success is
    /// reported again.
    void Receive(const AnalyticsEvent& event) override;

    /// The line written for an event (no newline): {"seq":..,"time":..,"event":..,"params":{..}},
    /// params in the event's order.
    static std::string ToJsonLine(const AnalyticsEvent& event);

private:
    void ReportFailure(const char* what, int error);

    std::filesystem::path _path;
    std::FILE* _file = nullptr;
    bool _failureReported = false;
};

}  // namespace platform
