#include "platform/services/AnalyticsLog.h"

#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

namespace platform {

AnalyticsLog::AnalyticsLog(std::filesystem::path path) : _path(std::move(path)) {}

AnalyticsLog::~AnalyticsLog() {
    if (_file)
        std::fclose(_file);
}

std::string AnalyticsLog::ToJsonLine(const AnalyticsEvent& event) {
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& [key, value] : event.fields) {
        std::visit([&params, &k = key](const auto& v) { params[k] = v; }, value);
    }
    nlohmann::ordered_json line;
    line["seq"] = event.sequence;
    line["time"] = event.realTime;
    line["event"] = event.name;
    line["params"] = std::move(params);
    // Texts that are not valid UTF-8 are written with replacement characters rather than throwing.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void AnalyticsLog::Receive(const AnalyticsEvent& event) {
    if (_path.empty())
        return;
    if (!_file) {
        errno = 0;
        _file = std::fopen(_path.c_str(), "a");
        if (!_file) {
            ReportFailure("cannot open", errno);
            return;
        }
    }
    const std::string line = ToJsonLine(event) + '\n';
    errno = 0;
    const bool written = std::fwrite(line.data(), 1, line.size(), _file) == line.size();
    if (!written || std::fflush(_file) != 0) {
        ReportFailure("cannot write to", errno);
        // Reopen next time: the stream's buffer may hold half a line that must not be glued to the next.
        std::fclose(_file);
        _file = nullptr;
        return;
    }
    _failureReported = false;
}

void AnalyticsLog::ReportFailure(const char* what, int error) {
    if (_failureReported)
        return;
    _failureReported = true;
    std::fprintf(stderr, "analytics: %s %s: %s; events are kept in memory only\n", what, _path.c_str(),
                 error ? std::strerror(error) : "unknown error");
}

}  // namespace platform
