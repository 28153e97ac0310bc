#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vector.h"

namespace Platform {
class Component;
class Image;
class RectTransform;
struct Sprite;
} // namespace Platform

namespace QuorvexAstronaut::Scene {

/// The small pieces every screen builder uses.

/// The rectangle of a widget's object.
Platform::RectTransform& RectOf(const Platform::Component& component);

/// A picture that takes no presses, fitted inside `size` with its proportions kept.
Platform::Image& Art(Platform::RectTransform& parent, const char* name, const Platform::Sprite* sprite,
                     Platform::Vector2 size);

/// A full-screen layer that darkens what is behind it and takes the presses meant for it.
Platform::Image& Dimmer(Platform::RectTransform& parent, Platform::Color color);

} // namespace QuorvexAstronaut::Scene
