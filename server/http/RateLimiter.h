#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace AstronautServer {

/// How many calls a key may make: `burst` at once, then `perMinute` spread over each minute.
struct RateLimit {
    double burst = 60;
    double perMinute = 60;
};

/// Token buckets by key (an address, a player id), safe from any thread. Time comes from the
/// given monotonic clock in seconds, so tests move it by hand.
class RateLimiter {
public:
    RateLimiter(RateLimit limit, std::function<double()> monotonicSeconds);

    /// Takes one call from the key's bucket: 0 when allowed, else the whole seconds (at least 1)
    /// until the next call would be.
    std::int64_t Take(const std::string& key);

private:
    struct Bucket {
        double tokens = 0;
        double at = 0;
    };
    void ForgetFullBuckets(double now);

    RateLimit limit;
    std::function<double()> clock;
    std::mutex mutex;
    std::unordered_map<std::string, Bucket> buckets;
};

} // namespace AstronautServer
