#pragma once

#include "platform/scene/Component.h"

namespace QuorvexAstronaut::NS_Core {

/// Marks the button that leads back to the home screen; the scene binds its click.
class BackToHomeButton : public Platform::Component {};

} // namespace QuorvexAstronaut::NS_Core
