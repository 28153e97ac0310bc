#pragma once

#include <functional>

namespace TestSupport {

/// What the two actions of one backend call did: how often each ran.
struct CallOutcome {
    int successes = 0;
    int errors = 0;
    std::function<void()> Success() {
        return [this] { ++successes; };
    }
    std::function<void()> Error() {
        return [this] { ++errors; };
    }
    bool done() const { return successes + errors > 0; }
};

} // namespace TestSupport
