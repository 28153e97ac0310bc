#pragma once

#include "core/Singleton.h"

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// Sends run results and balance changes to the backend; for now only its endpoint paths.
class SaveDataControllerBackEnd : public Singleton<SaveDataControllerBackEnd> {
public:
    // Endpoint paths, after the backend base URL.
    static constexpr const char* StoreResultUrl = "/api/v1/play/store-result";
    static constexpr const char* StorePointsUrl = "/api/v1/points/store";
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
