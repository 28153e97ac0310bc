#pragma once

#include "platform/scene/Component.h"

namespace Platform {
class Text;
}

namespace QuorvexAstronaut::NS_Core {

/// The home screen's balances: best distance, stars and gems. A field left empty is not shown.
class CurrentBalanceView : public Platform::Component {
public:
    Platform::Text* meters = nullptr;
    Platform::Text* stars = nullptr;
    Platform::Text* gems = nullptr;
};

} // namespace QuorvexAstronaut::NS_Core
