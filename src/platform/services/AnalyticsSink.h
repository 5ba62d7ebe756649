#pragma once
// Where analytics events go once sent: the local JSON-lines log by default, a real kit if one is
// installed.
#include "platform/services/AnalyticsEvent.h"

namespace platform {

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    /// Takes one event. Must not throw: a sink that cannot deliver says so itself and goes on.
    virtual void Receive(const AnalyticsEvent& event) = 0;
};

}  // namespace platform
