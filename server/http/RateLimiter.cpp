#include "server/http/RateLimiter.h"

#include <algorithm>
#include <cmath>

namespace AstronautServer {

namespace {

// Above this many keys, buckets that have refilled completely are dropped (they would behave the
// same as a new one), so a flood of addresses cannot grow the table without end.
constexpr std::size_t kPruneAbove = 100000;

} // namespace

RateLimiter::RateLimiter(RateLimit rateLimit, std::function<double()> monotonicSeconds)
    : limit(rateLimit), clock(std::move(monotonicSeconds)) {}

std::int64_t RateLimiter::Take(const std::string& key) {
    const double now = clock();
    const double perSecond = limit.perMinute / 60.0;
    std::lock_guard lock(mutex);
    if (buckets.size() > kPruneAbove) {
        ForgetFullBuckets(now);
    }
    auto [found, inserted] = buckets.try_emplace(key, Bucket{limit.burst, now});
    Bucket& bucket = found->second;
    if (!inserted) {
        bucket.tokens = std::min(limit.burst, bucket.tokens + (now - bucket.at) * perSecond);
        bucket.at = now;
    }
    if (bucket.tokens >= 1) {
        bucket.tokens -= 1;
        return 0;
    }
    if (perSecond <= 0) {
        return 3600;
    }
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil((1 - bucket.tokens) / perSecond)));
}

void RateLimiter::ForgetFullBuckets(double now) {
    const double perSecond = limit.perMinute / 60.0;
    for (auto it = buckets.begin(); it != buckets.end();) {
        if (it->second.tokens + (now - it->second.at) * perSecond >= limit.burst) {
            it = buckets.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace AstronautServer
