#pragma once

namespace Platform {
class Scene;
}

namespace App {

/// The engine's showcase: SVG sprites, particles, a trail, an animated astronaut and labels,
/// with a synthesised effect and a music loop when sound is available.
void BuildSpriteDemo(Platform::Scene& scene);

} // namespace App
