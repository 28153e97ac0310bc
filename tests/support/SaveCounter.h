#pragma once

#include "backend/SaveDataController.h"

namespace TestSupport {

/// A save controller without a file: it counts the saves asked of it and reads nothing when it
/// wakes, so a test sees only its own controllers' values.
class SaveCounter : public QuorvexAstronaut::NS_Core::NS_Singleton::SaveDataController {
public:
    void Awake() override { ConfigSingleton(this); }
    void SaveGame() override {
        ++saves;
        OnSaved();
    }
    int saves = 0;

protected:
    virtual void OnSaved() {}
};

} // namespace TestSupport
