#pragma once

#include "platform/math/Vector.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Platform {

class GameObject;

/// A factory of object trees (what an editor would call a prefab). `build` receives a fresh,
/// not yet awake root object that already carries the template's name, and adds components,
/// children and values to it. The id is unique per template and is what pools key on.
class ObjectTemplate {
public:
    ObjectTemplate() = default;
    ObjectTemplate(std::string name, std::function<void(GameObject&)> build);

    std::uint32_t id() const { return templateId; }
    const std::string& name() const { return templateName; }
    bool valid() const { return static_cast<bool>(builder); }
    void Build(GameObject& root) const;

    /// The root's own position as authored, for users that place copies relative to it;
    /// `Instantiate` does not apply it.
    Vector3 position() const { return authoredPosition; }
    void SetPosition(Vector3 value) { authoredPosition = value; }

private:
    std::uint32_t templateId = 0;
    std::string templateName;
    std::function<void(GameObject&)> builder;
    Vector3 authoredPosition;
};

} // namespace Platform
