#pragma once

#include "platform/scene/Component.h"

namespace Platform {

class RenderWorld;
struct DrawContext;

/// Base of everything the world camera draws. Renderers draw in order of `sortingLayer`, then
/// `sortingOrder`, then the order they were switched on; only enabled renderers of active objects
/// draw. Subclasses draw in `Draw`, during the frame's draw phase; a subclass that overrides
/// OnEnable or OnDisable calls this class's too.
class Renderer : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    virtual void Draw(DrawContext& context) = 0;

    int sortingLayer = 0;
    int sortingOrder = 0;

private:
    friend class RenderWorld;
    std::uint64_t sequence = 0;
};

} // namespace Platform
