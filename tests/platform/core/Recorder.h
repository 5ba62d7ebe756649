/*
 * Turns lifecycle callbacks into text lines such as "body.create", appended in call order, so a
 * test can compare a whole sequence or look for one line. The recorder keeps a plain pointer to a
 * log the test owns, so that log must outlive the world, whose teardown still writes to it.
 */
#pragma once
// A component that writes every lifecycle call into a shared log, for tests of the frame order.
#include <string>
#include <vector>

#include "platform/core/World.h"

namespace platform::testing {

struct Log {
    std::vector<std::string> lines;
    void Add(std::string s) { lines.push_back(std::move(s)); }
    bool Has(const std::string& s) const {
        for (const auto& l : lines)
            if (l == s)
                return true;
        return false;
    }
    // Returns the earliest match when a line was logged more than once. A missing line gives -1,
    // which would compare as earlier than any real position, so check for it before comparing
    // order.
    int IndexOf(const std::string& s) const {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == s)
                return static_cast<int>(i);
        return -1;
    }
};

class Recorder : public Component {
    PARKLOOP_COMPONENT(Recorder)
public:
    Recorder(Log* log, std::string tag) : _log(log), _tag(std::move(tag)) {}
    std::string Tag() const { return _tag; }
    int frames = 0;

protected:
    void OnCreate() override { _log->Add(_tag + ".create"); }
    void OnEnable() override { _log->Add(_tag + ".enable"); }
    void OnDisable() override { _log->Add(_tag + ".disable"); }
    void OnFirstFrame() override { _log->Add(_tag + ".first"); }
    void OnFrame() override {
        ++frames;
        _log->Add(_tag + ".frame");
    }
    void OnLateFrame() override { _log->Add(_tag + ".late"); }
    void OnDestroy() override { _log->Add(_tag + ".destroy"); }

private:
    Log* _log;
    std::string _tag;
};

}  // namespace platform::testing
