#pragma once

#include <functional>
#include <memory>

namespace Platform {

/// The platform's in-app review: a review ticket is asked for, then the review flow is launched
/// with it. Both answer later, on the game loop, each exactly once; `ok` false is an error.
class ReviewService {
public:
    using Done = std::function<void(bool ok)>;
    virtual ~ReviewService() = default;
    virtual void RequestReview(Done done) = 0;
    /// Shows the review flow of the ticket last granted.
    virtual void LaunchReview(Done done) = 0;
};

class Review {
public:
    /// The installed service, or nullptr where the platform has none.
    static ReviewService* service();
    static void SetService(std::unique_ptr<ReviewService> service);
};

} // namespace Platform
