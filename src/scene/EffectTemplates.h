#pragma once

namespace Platform {
class SpriteLibrary;
}

namespace QuorvexAstronaut::NS_Core {
class FX_Assets;
}

namespace QuorvexAstronaut::Scene {

/// Fills every effect template of `fx`, each named as its field. A copy of one is a burst of
/// particles that plays from the start each time it is switched on, stays where it burst, and
/// switches itself off when it is over (within 1.2 s). The templates keep pointers into
/// `sprites`, which must outlive them.
void BuildEffectTemplates(NS_Core::FX_Assets& fx, Platform::SpriteLibrary& sprites);

} // namespace QuorvexAstronaut::Scene
