#pragma once

namespace QuorvexAstronaut::NS_Core {

/// Base of the records copied into and out of the save file and sent to the backend. Each record
/// lists its fields once, by name, for the save file's encoding:
///
///     static constexpr const char* kClassName = "QuorvexAstronaut.NS_Core.SkinInfo";
///     template <class Self, class Visit> static void Fields(Self& self, Visit& visit) {
///         visit("skinId", self.skinId); ...
///     }
///
/// and gives a `DeepCopy()` of its own class through its full-field constructor.
struct SavableObject {
    bool operator==(const SavableObject&) const = default;
};

/// Base of the backend's request bodies.
struct JsonObject : SavableObject {};

} // namespace QuorvexAstronaut::NS_Core
