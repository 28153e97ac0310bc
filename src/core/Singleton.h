#pragma once

#include "platform/scene/Component.h"

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// Base of the long-lived controllers: the one live instance of `T` is reachable anywhere as
/// `Singleton<T>::controller`. An instance registers itself when it is created (its Awake);
/// the last one created wins, and an earlier one keeps running unregistered. A controller that
/// needs work of its own at creation overrides Awake and calls `ConfigSingleton(this)` itself.
template <class T> class Singleton : public Platform::Component {
public:
    /// The registered instance; nullptr until one is created, and again once that one is
    /// destroyed (the scene owns it; this is never an owner).
    static inline T* controller = nullptr;

    ~Singleton() override {
        // Compared by the base's address: the T part is already gone here.
        if (registered == this) {
            controller = nullptr;
            registered = nullptr;
        }
    }

    void Awake() override { ConfigSingleton(static_cast<T*>(this)); }

    virtual void ConfigSingleton(T* obj) {
        controller = obj;
        registered = obj;
    }

private:
    static inline const Singleton* registered = nullptr;
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
