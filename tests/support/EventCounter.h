#pragma once

#include "core/EventList.h"

namespace TestSupport {

/// Counts the calls of a game event while it lives (listens from construction to destruction).
struct EventCounter {
    QuorvexAstronaut::NS_Events::EventList& event;
    int calls = 0;
    explicit EventCounter(QuorvexAstronaut::NS_Events::EventList& listened) : event(listened) {
        event.Add<&EventCounter::Handle>(this);
    }
    ~EventCounter() { event.Remove<&EventCounter::Handle>(this); }
    EventCounter(const EventCounter&) = delete;
    EventCounter& operator=(const EventCounter&) = delete;
    void Handle() { ++calls; }
};

} // namespace TestSupport
