/*
 * Records where its object has been and draws the path as a ribbon whose width and colour change
 * with age. Record runs after late update, drops expired points from a ring buffer and adds new
 * ones; Draw turns what is left into triangles. The buffer runs from oldest to newest, while
 * GetPosition and BirthAt count back from the newest. Both put the object's live position in front
 * under the same condition, which keeps positions and ages paired.
 */
#include "platform/render/TrailRenderer.h"

#include "platform/math/Mathf.h"
#include "platform/render/RenderWorld.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

#include <algorithm>

namespace Platform {

namespace {
constexpr std::size_t kFirstCapacity = 32;
} // namespace

TrailRenderer::~TrailRenderer() {
    // The callback captures `this`, so it must also go when the object is destroyed without
    // OnDisable having run.
    if (recordCallback != 0 && callbackEngine != nullptr) {
        callbackEngine->RemoveFrameCallback(recordCallback);
    }
}

void TrailRenderer::OnEnable() {
    Renderer::OnEnable();
    // A pooled object comes back somewhere else; its old ribbon must not stretch across the jump.
    Clear();
    callbackEngine = &gameObject().scene().engine();
    recordCallback = callbackEngine->AddFrameCallback(
        FramePhase::AfterLateUpdate, [this] { Record(); }, kRecordOrder);
}

void TrailRenderer::OnDisable() {
    if (recordCallback != 0) {
        callbackEngine->RemoveFrameCallback(recordCallback);
        recordCallback = 0;
    }
    Renderer::OnDisable();
}

void TrailRenderer::Clear() {
    head = 0;
    count = 0;
    hasCurrent = false;
    geometry.clear();
}

int TrailRenderer::positionCount() const {
    // The live position counts only when it differs from the newest stored point: three stored
    // points give 4 after a move and 3 at rest, which avoids a zero-length front segment.
    const bool currentApart = hasCurrent && (count == 0 || PointAt(count - 1).position != current);
    return count + (currentApart ? 1 : 0);
}

Vector3 TrailRenderer::GetPosition(int index) const {
    const int total = positionCount();
    if (index < 0 || index >= total) {
        return {};
    }
    if (total > count) {
        if (index == 0) {
            return current;
        }
        --index;
    }
    // With three stored points and no live one, index 0 reads stored point 2, the newest.
    return PointAt(count - 1 - index).position;
}

void TrailRenderer::Draw(DrawContext& context) {
    const int total = positionCount();
    if (total < 2) {
        return;
    }
    // The floor prevents a division by zero when `time` is 0.
    const float lifetime = std::max(time, 1e-4f);
    edges.resize(static_cast<std::size_t>(total));
    Vector2 lastNormal{0, 1};
    for (int i = 0; i < total; ++i) {
        const Vector3 here = GetPosition(i);
        const Vector3 before = GetPosition(std::max(i - 1, 0));
        const Vector3 after = GetPosition(std::min(i + 1, total - 1));
        // The normal of the chord through both neighbours smooths the joints.
        Vector2 normal = Vector2{before.y - after.y, after.x - before.x}.Normalized();
        // When both neighbours coincide the chord has no direction, so the previous point's normal
        // carries on.
        if (normal == Vector2{}) {
            normal = lastNormal;
        }
        lastNormal = normal;
        // Subtracting as doubles before narrowing keeps short ages exact even when the clock has
        // grown large.
        const float age = Mathf::Clamp01(static_cast<float>(clock - BirthAt(i)) / lifetime);
        const Vector3 side = ToVector3(normal * (Mathf::Lerp(startWidth, endWidth, age) * 0.5f));
        Edge& edge = edges[static_cast<std::size_t>(i)];
        edge.left = context.ToScreen(here + side);
        edge.right = context.ToScreen(here - side);
        edge.color = Color::Lerp(startColor, endColor, age);
        // Runs from 0 at the newest point to 1 at the oldest; the early return above keeps the
        // divisor at 1 or more.
        edge.u = static_cast<float>(i) / static_cast<float>(total - 1);
    }

    geometry.clear();
    // Each neighbouring pair forms a quad of two triangles, so 4 points give 18 vertices.
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        const Edge& newer = edges[i];
        const Edge& older = edges[i + 1];
        const GeometryVertex newerLeft{newer.left, newer.color, {newer.u, 0}};
        const GeometryVertex newerRight{newer.right, newer.color, {newer.u, 1}};
        const GeometryVertex olderLeft{older.left, older.color, {older.u, 0}};
        const GeometryVertex olderRight{older.right, older.color, {older.u, 1}};
        geometry.push_back(newerLeft);
        geometry.push_back(newerRight);
        geometry.push_back(olderLeft);
        geometry.push_back(newerRight);
        geometry.push_back(olderRight);
        geometry.push_back(olderLeft);
    }
    context.backend.DrawGeometry(sprite != nullptr ? context.TextureFor(*sprite) : 0, geometry);
}

void TrailRenderer::Record() {
    // The capped step keeps a long stall from expiring the whole trail at once.
    clock += static_cast<double>(std::min(Time::deltaTime(), Time::kMaximumDeltaTime));
    // Points are stored in order of birth, so the first one still young enough ends the search.
    while (count > 0 && clock - PointAt(0).birth >= static_cast<double>(time)) {
        head = (head + 1) % static_cast<int>(points.size());
        --count;
    }
    // Expiry has already run, so a trail that stops emitting still fades away.
    if (!emitting) {
        hasCurrent = false;
        return;
    }
    // Updated every frame, so the ribbon's front follows the object between stored points.
    current = transform().position();
    hasCurrent = true;
    if (count == 0 || Vector3::Distance(PointAt(count - 1).position, current) >= minVertexDistance) {
        Push(current, clock);
    }
}

void TrailRenderer::Push(Vector3 position, double birth) {
    if (static_cast<std::size_t>(count) == points.size()) {
        // Grows only while the trail is longer than ever before; a steady trail reuses its slots.
        std::vector<Point> grown(std::max(kFirstCapacity, points.size() * 2));
        for (int i = 0; i < count; ++i) {
            grown[static_cast<std::size_t>(i)] = PointAt(i);
        }
        points.swap(grown);
        // The points were copied oldest first, so the ring starts again at slot 0.
        head = 0;
    }
    PointAt(count) = Point{position, birth};
    ++count;
}

double TrailRenderer::BirthAt(int index) const {
    if (positionCount() > count) {
        if (index == 0) {
            return clock;
        }
        --index;
    }
    return PointAt(count - 1 - index).birth;
}

// Wraps around the ring: with 32 slots and head 30, index 3 is slot 1. `points` must not be empty,
// since its size is the divisor.
const TrailRenderer::Point& TrailRenderer::PointAt(int index) const {
    return points[static_cast<std::size_t>((head + index) % static_cast<int>(points.size()))];
}

TrailRenderer::Point& TrailRenderer::PointAt(int index) {
    return points[static_cast<std::size_t>((head + index) % static_cast<int>(points.size()))];
}

} // namespace Platform
