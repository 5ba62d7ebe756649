/*
 * Turns each event into one JSON line, queues it, and tries to empty the queue into the file at
 * once, so the queue holds lines only while writing fails. Drain takes lines from the front and
 * removes one only after WriteLine has flushed it, which keeps the order. WriteLine opens the file
 * when needed, rotates it when full, and closes it on an error so that the next attempt starts
 * with a fresh open. The failing flag makes a run of failures give one message, and the next
 * complete drain gives one more.
 */
#include "platform/services/AnalyticsLog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include <nlohmann/json.hpp>

namespace platform {

AnalyticsLog::AnalyticsLog(std::filesystem::path path) : _path(std::move(path)) {}

AnalyticsLog::~AnalyticsLog() {
    if (!_pending.empty())
        Drain();
    if (!_pending.empty()) {
        std::fprintf(stderr, "analytics: %zu event(s) could not be written to %s and are lost\n",
                     _pending.size(), _path.c_str());
    }
    Close();
}

std::filesystem::path AnalyticsLog::OlderPath() const {
    std::filesystem::path older = _path;
    older += ".1";
    return older;
}

std::string AnalyticsLog::ToJsonLine(const AnalyticsEvent& event) {
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& [key, value] : event.fields) {
        // A key that occurs twice keeps its first position but takes the later value.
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
    _pending.push_back(ToJsonLine(event) + '\n');
    Drain();
    // Each call adds one line, so the queue is at most one over: at 1025 the oldest goes and 1024
    // stay.
    if (_pending.size() > MaxPendingEvents) {
        _pending.pop_front();
        ++_dropped;
        ++_droppedTotal;
    }
}

void AnalyticsLog::Drain() {
    // Counted before the loop empties the queue, for the recovery message; it includes the event
    // that has just arrived.
    const std::size_t waiting = _pending.size();
    while (!_pending.empty()) {
        if (!WriteLine(_pending.front()))
            return;
        _pending.pop_front();
    }
    if (_failing) {
        _failing = false;
        std::string dropped;
        if (_dropped > 0)
            dropped = ", " + std::to_string(_dropped) + " older one(s) dropped";
        std::fprintf(stderr, "analytics: writing to %s works again; %zu waiting event(s) written%s\n",
                     _path.c_str(), waiting, dropped.c_str());
        _dropped = 0;
    }
}

bool AnalyticsLog::Open() {
    errno = 0;
    _file = std::fopen(_path.c_str(), "a");
    if (!_file) {
        ReportFailure("cannot open", errno);
        return false;
    }
    struct stat st {};
    _regular = ::fstat(::fileno(_file), &st) == 0 && S_ISREG(st.st_mode);
    _size = _regular ? static_cast<std::size_t>(st.st_size) : 0;
    return true;
}

bool AnalyticsLog::WriteLine(const std::string& line) {
    if (!_file && !Open())
        return false;
    // A line that exactly fills the file still fits: 1048500 + 76 stays, 1048500 + 77 rotates. An
    // empty file is never rotated, so a line longer than the limit is written whole.
    if (_regular && _size > 0 && _size + line.size() > MaxFileBytes) {
        Rotate();
        if (!_file && !Open())
            return false;
    }
    errno = 0;
    const bool written = std::fwrite(line.data(), 1, line.size(), _file) == line.size();
    if (!written || std::fflush(_file) != 0) {
        // Saved first, because the truncation below can overwrite errno.
        const int error = errno;
        // Cut off any part of the line that reached the file, so the retry does not leave half a line.
        if (_regular && ::ftruncate(::fileno(_file), static_cast<off_t>(_size)) != 0) {
            // Nothing more to do: the next line starts after whatever is there.
        }
        ReportFailure("cannot write to", error);
        Close();
        return false;
    }
    // Counted only after the flush, so the size marks the end of the last complete line, where a
    // failed write is cut back to.
    _size += line.size();
    return true;
}

void AnalyticsLog::Rotate() {
    Close();
    std::error_code ec;
    std::filesystem::rename(_path, OlderPath(), ec);
    // The rename is tried again for each line over the limit, but reported only once.
    if (ec && !_rotateReported) {
        _rotateReported = true;
        std::fprintf(stderr, "analytics: cannot rename %s to %s: %s; the log goes on in the same file\n",
                     _path.c_str(), OlderPath().c_str(), ec.message().c_str());
    }
}

void AnalyticsLog::Close() {
    if (_file)
        std::fclose(_file);
    _file = nullptr;
}

void AnalyticsLog::ReportFailure(const char* what, int error) {
    if (_failing)
        return;
    _failing = true;
    std::fprintf(stderr,
                 "analytics: %s %s: %s; events wait in memory (the latest %zu) and are written when writing "
                 "works again\n",
                 what, _path.c_str(), error ? std::strerror(error) : "unknown error", MaxPendingEvents);
}

}  // namespace platform
