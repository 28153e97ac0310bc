#pragma once

#include "core/Singleton.h"

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// Full-screen advertisements between runs. The advertisement service is not initialised yet,
/// so asking for one shows nothing.
class InterstitialAdController : public Singleton<InterstitialAdController> {
public:
    virtual void ShowAd() {}
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
