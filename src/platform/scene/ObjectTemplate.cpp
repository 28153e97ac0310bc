/*
 * Numbers each template built from a name and a function, and runs that function on a root object.
 */
#include "platform/scene/ObjectTemplate.h"

#include "platform/scene/GameObject.h"


namespace Platform {

namespace {
std::uint32_t NextTemplateId() {
    // Starts at 1, since a default-constructed template has id 0.
    static std::uint32_t next = 1;
    return next++;
}
} // namespace

ObjectTemplate::ObjectTemplate(std::string name, std::function<void(GameObject&)> build)
    : templateId(NextTemplateId()), templateName(std::move(name)), builder(std::move(build)) {}

void ObjectTemplate::Build(GameObject& root) const {
    if (builder) {
        builder(root);
    }
}

} // namespace Platform
