#pragma once

#include "core/Singleton.h"

#include <string>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// The backend client. For now it holds the login tokens, which the save file keeps between
/// sessions; the requests come with the backend.
class BackController : public Singleton<BackController> {
public:
    std::string jwtAccess;
    std::string jwtRefresh;
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
