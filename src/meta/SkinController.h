#pragma once

#include "core/Singleton.h"
#include "meta/SkinInfo.h"

#include <vector>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// The skins: the catalogue and the equipped one. The skins screen and the astronaut's rig come
/// with the skins; until then the catalogue is kept and saved as it is.
class SkinController : public Singleton<SkinController> {
public:
    // Endpoint paths, after the backend base URL.
    static constexpr const char* GetSkinsUrl = "/api/v1/skins";
    static constexpr const char* UnlockSkinUrl = "/api/v1/skins/unlock";

    static SkinController* Controller() { return controller; }

    /// Puts the equipped skin on the astronaut (the rig comes with the skins).
    void ConfigSkinAtStart() {}

    /// Index of the equipped skin.
    int selectedSkinID = 0;
    std::vector<SkinInfo> skinsInfo;
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
