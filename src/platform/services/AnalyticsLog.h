#pragma once
// The default analytics sink: appends each event as one JSON line to a local log file. Without a path
// it writes nothing (the Analytics service still keeps the recent events in memory).
//
// The log is bounded on disk and in memory: at MaxFileBytes the file is renamed to "<path>.1" (replacing
// the older one) and a new file begun, so at most two files of about 1 MiB stay; while writing fails the
// latest MaxPendingEvents lines wait in memory and are written, oldest first, when writing works again.
#include <cstddef>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <string>

#include "platform/services/AnalyticsSink.h"

namespace platform {

class AnalyticsLog : public AnalyticsSink {
public:
    /// A log file is renamed to "<path>.1" before a line would take it past this size. [Units: bytes]
    static constexpr std::size_t MaxFileBytes = std::size_t{1} << 20;
    /// Most unwritten lines kept while writing fails; older ones are dropped and counted.
    static constexpr std::size_t MaxPendingEvents = 1024;

    /// An empty path writes nothing.
    explicit AnalyticsLog(std::filesystem::path path = {});
    /// Tries the waiting lines once more; what still cannot be written is reported as lost.
    ~AnalyticsLog() override;
    AnalyticsLog(const AnalyticsLog&) = delete;
    AnalyticsLog& operator=(const AnalyticsLog&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    /// The file that holds the lines before the current file's.
    std::filesystem::path OlderPath() const;

    /// Appends the event (after any lines still waiting) and flushes, so a crash loses no event written.
    /// A failure is reported once on stderr and the line waits in memory; the first success after it says
    /// how many waiting lines were written and how many were dropped.
    void Receive(const AnalyticsEvent& event) override;

    /// Lines waiting to be written.
    std::size_t PendingCount() const { return _pending.size(); }
    /// Lines dropped because more than MaxPendingEvents were waiting.
    std::size_t DroppedCount() const { return _droppedTotal; }

    /// The line written for an event (no newline): {"seq":..,"time":..,"event":..,"params":{..}},
    /// params in the event's order.
    static std::string ToJsonLine(const AnalyticsEvent& event);

private:
    /// Writes waiting lines until none is left or one fails.
    void Drain();
    bool Open();
    bool WriteLine(const std::string& line);
    void Rotate();
    void ReportFailure(const char* what, int error);
    void Close();

    std::filesystem::path _path;
    std::FILE* _file = nullptr;
    std::size_t _size = 0;  ///< bytes in the open file
    bool _regular = false;  ///< the open file is a regular file (a device such as /dev/full is never renamed)
    std::deque<std::string> _pending;
    std::size_t _dropped = 0;  ///< since writing last worked
    std::size_t _droppedTotal = 0;
    bool _failing = false;  ///< the failure is reported; the next success says so
    bool _rotateReported = false;
};

}  // namespace platform
