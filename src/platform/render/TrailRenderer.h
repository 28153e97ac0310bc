#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Renderer.h"

#include <cstdint>
#include <vector>

namespace Platform {

class Engine;
struct Sprite;

/// A ribbon behind a moving object: the object's world positions of the last `time` seconds,
/// drawn as one triangle list whose width and colour go from the start values at the object to
/// the end values at points `time` seconds old.
///
/// Positions are recorded once per frame in the engine's after-late-update phase (order
/// `kRecordOrder`, after the tweens and the camera have moved things), only while the component
/// is enabled and its object active, in game time. A new point is kept when the object has moved
/// `minVertexDistance` from the last one; between those the newest vertex follows the object.
/// Points live in a ring buffer and the vertices in a reused list, so steady frames allocate
/// nothing.
class TrailRenderer : public Renderer {
public:
    static constexpr int kRecordOrder = 100;

    TrailRenderer() = default;
    explicit TrailRenderer(const Sprite* picture) : sprite(picture) {}
    ~TrailRenderer() override;

    void OnEnable() override;
    void OnDisable() override;

    /// Forgets every point; the trail starts again from where the object is.
    void Clear();
    /// Vertices the trail runs through now, the newest (at the object) first.
    int positionCount() const;
    /// World position of vertex `index` (0 is the newest); the origin when out of range.
    Vector3 GetPosition(int index) const;
    /// The last triangle list drawn, in screen pixels (6 vertices per segment).
    const std::vector<GeometryVertex>& vertices() const { return geometry; }

    void Draw(DrawContext& context) override;

    /// Stretched along the trail; none: an untextured ribbon.
    const Sprite* sprite = nullptr;
    /// Seconds a point stays.
    float time = 0.5f;
    /// World units the object moves before a new point is kept.
    float minVertexDistance = 0.1f;
    /// World units, at the object and at the oldest end.
    float startWidth = 1;
    float endWidth = 0;
    Color startColor;
    Color endColor = Color{1, 1, 1, 0};
    /// Off: no new points; the recorded ones still age away.
    bool emitting = true;

private:
    struct Point {
        Vector3 position;
        /// Game time the point was kept, seconds.
        double birth = 0;
    };

    struct Edge {
        Vector2 left;
        Vector2 right;
        Color color;
        float u = 0;
    };

    void Record();
    void Push(Vector3 position, double birth);
    /// Game time vertex `index` (0 is the newest) was kept.
    double BirthAt(int index) const;
    const Point& PointAt(int index) const;
    Point& PointAt(int index);

    /// Ring buffer, oldest at `head`.
    std::vector<Point> points;
    int head = 0;
    int count = 0;
    /// The object's position this frame, the newest vertex while emitting.
    Vector3 current;
    bool hasCurrent = false;
    double clock = 0;
    std::vector<GeometryVertex> geometry;
    std::vector<Edge> edges;
    Engine* callbackEngine = nullptr;
    std::uint32_t recordCallback = 0;
};

} // namespace Platform
