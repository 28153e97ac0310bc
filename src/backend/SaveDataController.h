#pragma once

#include "core/Singleton.h"

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// The save file. Until the save file exists, saving writes nothing.
class SaveDataController : public Singleton<SaveDataController> {
public:
    virtual void SaveGame() {}
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
