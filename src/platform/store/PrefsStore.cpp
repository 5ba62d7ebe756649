/*
 * Serves reads from a map in memory and passes writes on to a writer. A Set changes the map at
 * once and, when there is a writer, also adds to the frame's list; EndFrame hands that list over,
 * and the destructor does so a last time before stopping the writer. The writer's messages are
 * collected and reach the report callback only through calls made on the store. A store without a
 * writer skips all the saving steps.
 */
#include "platform/store/PrefsStore.h"

#include <iostream>

#include "platform/store/SaveFile.h"

namespace platform {

namespace {

void ReportToStderr(const std::string& line) {
    std::cerr << line << '\n';
}

// SQLite's messages are not ours to shape; whatever they hold, the player gets one line.
std::string OneLine(std::string line) {
    for (char& c : line) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return line;
}

}  // namespace

// An empty std::function would throw when called, so stderr takes its place.
PrefsStore::PrefsStore(Report report) : _report(report ? std::move(report) : Report(ReportToStderr)) {}

std::unique_ptr<PrefsStore> PrefsStore::Open(const std::filesystem::path& file, Report report,
                                             const PrefsKeyFilter* filter) {
    std::unique_ptr<PrefsStore> store(new PrefsStore(std::move(report)));
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::absolute(file, ec);
    SaveFile::Opened opened = SaveFile::Open(path, SaveFile::Existing::Load, filter);
    for (const std::string& line : opened.reports) {
        store->_report(OneLine(line));
    }
    // No connection means that nothing can be saved for now; the store is still built, with
    // whatever values were loaded.
    const bool failing = !opened.connection;
    if (failing) {
        const std::string what = "save " + SaveFile::Quote(path) + ": ";
        if (opened.untouchable) {
            store->_report(OneLine(what + opened.failure +
                                   "; this session plays a park kept in memory, which is not saved there"));
        } else if (opened.source) {
            store->_report(OneLine(what + "cannot save (" + opened.failure +
                                   "); playing the saved park, progress is kept in memory and saving will be "
                                   "retried"));
        } else {
            store->_report(
                OneLine(what + opened.failure + "; progress is kept in memory and saving will be retried"));
        }
    }
    // Copied here, then moved into the writer's own map below, so the two sides never share one.
    // Both must happen before `opened` itself is moved away.
    store->_values = opened.loaded.values;
    PrefsMap saved = std::move(opened.loaded.values);
    store->_writer = std::make_unique<PrefsWriter>(path, std::move(opened), std::move(saved), failing);
    return store;
}

std::unique_ptr<PrefsStore> PrefsStore::InMemory() {
    return std::unique_ptr<PrefsStore>(new PrefsStore({}));
}

PrefsStore::~PrefsStore() {
    EndFrame();
    if (_writer) {
        // The last writes are handed over before Stop, and the messages are collected after it, so
        // a failure in the final commit can still be reported.
        _writer->Stop();
        PassOnReports();
    }
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
    const auto found = _values.find(key);
    if (found == _values.end()) {
        return defaultValue;
    }
    // Types are not converted: after SetFloat("x", 2.0f), GetInt("x", 7) returns 7.
    const int* value = std::get_if<int>(&found->second);
    return value ? *value : defaultValue;
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto found = _values.find(key);
    if (found == _values.end()) {
        return defaultValue;
    }
    const float* value = std::get_if<float>(&found->second);
    return value ? *value : defaultValue;
}

void PrefsStore::SetInt(std::string_view key, int value) {
    Set(key, value);
}

void PrefsStore::SetFloat(std::string_view key, float value) {
    Set(key, value);
}

bool PrefsStore::HasKey(std::string_view key) const {
    return _values.find(key) != _values.end();
}

void PrefsStore::Set(std::string_view key, PrefValue value) {
    const auto found = _values.find(key);
    if (found != _values.end()) {
        found->second = value;
    } else {
        _values.emplace(std::string(key), value);
    }
    // Without a writer EndFrame returns early, so a list kept here would only grow.
    if (_writer) {
        _frameWrites.emplace_back(std::string(key), value);
    }
}

void PrefsStore::EndFrame() {
    if (!_writer) {
        return;
    }
    if (!_frameWrites.empty()) {
        _writer->Handover(_frameWrites);
    }
    PassOnReports();
}

bool PrefsStore::Flush() {
    if (!_writer) {
        return true;
    }
    // Writes made since the last EndFrame are not included; call EndFrame first to have them
    // covered.
    const bool ok = _writer->Flush();
    PassOnReports();
    return ok;
}

PrefsStats PrefsStore::Stats() const {
    return _writer ? _writer->Stats() : PrefsStats{};
}

void PrefsStore::PassOnReports() {
    // Needs a writer; the callers check for one first.
    if (!_writer->HasReports()) {
        return;
    }
    for (const std::string& line : _writer->TakeReports()) {
        _report(OneLine(line));
    }
}

}  // namespace platform
