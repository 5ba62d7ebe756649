#include "frontend/FasterWay.h"

#include <algorithm>

namespace frontend {

FasterWay::FasterWay(bool firstChoice, Settings settings) : _settings(settings), _preferred(firstChoice) {
    _settings.Trial = std::clamp(_settings.Trial, 1, kMaxTrial);
    _settings.Period = std::max(_settings.Period, _settings.Trial);
    _settings.MaxPeriod = std::max(_settings.MaxPeriod, _settings.Period);
    _settings.Decisive = std::clamp(_settings.Decisive, 0, _settings.Trial);
    _period = _settings.Period;
    // The first trial comes as soon as the first choice has a trial's worth of frames after its warm-up.
    _frames = _settings.Period - _settings.Trial;
    _warmUp = std::max(_settings.WarmUp, 0);
}

void FasterWay::Report(bool way, double ms) {
    if (_warmUp > 0) {
        --_warmUp;
        return;
    }
    Add(_ways[way ? 1 : 0], ms);
    if (way != Next())
        return;
    ++_frames;
    if (!_trying) {
        if (_frames >= _period) {
            _trying = true;
            _frames = 0;  // a trial's frames fill the other way's times anew
        }
        return;
    }
    const double mine = Median(_ways[_preferred ? 1 : 0]);
    if (_frames == _trialSlower + 1 && ms > mine * (1.0 + _settings.Margin))
        ++_trialSlower;
    if (_settings.Decisive > 0 && _trialSlower >= _settings.Decisive) {
        EndTrial(false);
        return;
    }
    if (_frames < _settings.Trial)
        return;
    // The preferred way's latest frames against the trial's.
    const double other = Median(_ways[_preferred ? 0 : 1]);
    EndTrial(other < mine * (1.0 - _settings.Margin));
}

void FasterWay::EndTrial(bool change) {
    if (change) {
        _preferred = !_preferred;
        _period = _settings.Period;  // soon again: the machine's load may be changing
    } else if (_settled) {
        _period = std::min(2 * _period, _settings.MaxPeriod);
    }
    // The first trial comes while the frame times are still settling after the warm-up, the least sure
    // of all: the next comes as soon as ever.
    _settled = true;
    _trying = false;
    _frames = 0;
    _trialSlower = 0;
}

void FasterWay::Add(Times& times, double ms) const {
    times.Ms[static_cast<std::size_t>(times.Next)] = ms;
    times.Next = (times.Next + 1) % _settings.Trial;
    times.Count = std::min(times.Count + 1, _settings.Trial);
}

double FasterWay::Median(const Times& times) const {
    std::array<double, kMaxTrial> sorted = times.Ms;
    const auto end = sorted.begin() + times.Count;
    std::sort(sorted.begin(), end);
    return times.Count ? sorted[static_cast<std::size_t>(times.Count / 2)] : 0.0;
}

}  // namespace frontend
