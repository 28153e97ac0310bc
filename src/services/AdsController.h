#pragma once

#include "core/Singleton.h"
#include "platform/math/ObscuredInt.h"

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// Advertisements and the continue price. The advertisement service is not initialised yet, so
/// no advertisement is offered; the continue price is already the run's.
class AdsController : public Singleton<AdsController> {
public:
    /// Gems a continue costs; rises with the distance of a run.
    Platform::ObscuredInt continueGemPrice = 10;
    bool initialized = false;
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
