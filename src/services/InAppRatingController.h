#pragma once

#include "core/Singleton.h"

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// The in-app review request. The request itself comes with the platform's review service; the
/// flag that it was asked is kept in the save file.
class InAppRatingController : public Singleton<InAppRatingController> {
public:
    bool askedForReview = false;
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
