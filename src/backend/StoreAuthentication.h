#pragma once

#include "core/Singleton.h"

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// Sign-in to the games service and the backend. Until sign-in exists, the player is signed out.
class StoreAuthentication : public Singleton<StoreAuthentication> {
public:
    /// Both the games-service sign-in and the backend login succeeded.
    static bool IsSignedIn() { return controller != nullptr && controller->signedIn; }

    bool signedIn = false;
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
