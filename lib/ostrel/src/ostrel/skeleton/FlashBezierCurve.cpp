#include "ostrel/skeleton/FlashBezierCurve.h"

#include <algorithm>

namespace ostrel::skeleton {

FlashBezierCurve::FlashBezierCurve(std::vector<kiln::Vec2> points)
    : _points(std::move(points))
{
}

void FlashBezierCurve::requestSamples(int samples)
{
    std::lock_guard<std::mutex> guard(_lock);
    if (samples > _samples) {
        _samples = samples;
        _dirty = true;
    }
}

int FlashBezierCurve::getSamples() const
{
    std::lock_guard<std::mutex> guard(_lock);
    return _samples;
}

bool FlashBezierCurve::isDirty() const
{
    std::lock_guard<std::mutex> guard(_lock);
    return _dirty;
}

void FlashBezierCurve::resample()
{
    std::lock_guard<std::mutex> guard(_lock);
    if (!_dirty || _samples <= 0)
        return;
    const size_t segments = _points.size() / 3;
    std::vector<kiln::Vec2> table;
    if (segments > 0 && _points.size() >= segments * 3 + 1) {
        const float span = 1.f / static_cast<float>(segments);
        const float step = 1.f / static_cast<float>(_samples);
        float position = 0.f;
        size_t segment = 0;
        table.reserve(static_cast<size_t>(_samples));
        for (int j = 0; j < _samples; ++j) {
            const kiln::Vec2& p0 = _points[segment * 3];
            const kiln::Vec2& p1 = _points[segment * 3 + 1];
            const kiln::Vec2& p2 = _points[segment * 3 + 2];
            const kiln::Vec2& p3 = _points[segment * 3 + 3];
            const float h = position / span;
            const float u = 1.f - h;
            const float a = u * u * u, b = 3.f * u * u * h, c = 3.f * u * h * h, d = h * h * h;
            const float x = a * p0.x + b * p1.x + c * p2.x + d * p3.x;
            const float y = a * p0.y + b * p1.y + c * p2.y + d * p3.y;
            table.emplace_back(std::clamp(x, 0.f, 1.f), std::clamp(y, 0.f, 1.f));
            position += step;
            while (position >= span && segment + 1 < segments) {
                position -= span;
                ++segment;
            }
        }
    }
    _pending = std::move(table);
    _hasPending = true;
    _dirty = false;
}

void FlashBezierCurve::install()
{
    std::lock_guard<std::mutex> guard(_lock);
    if (!_hasPending)
        return;
    _table = std::move(_pending);
    _pending.clear();
    _hasPending = false;
    _ready = true;
}

float FlashBezierCurve::valueAt(float t) const
{
    if (_table.empty())
        return t;
    const auto next
        = std::find_if(_table.begin(), _table.end(), [t](const kiln::Vec2& p) { return p.x >= t; });
    if (next == _table.begin())
        return next->y;
    const kiln::Vec2 from = *std::prev(next);
    const kiln::Vec2 to = next == _table.end() ? kiln::Vec2(1.f, 1.f) : *next;
    const float width = to.x - from.x;
    if (width <= 1e-6f)
        return to.y;
    return from.y + (to.y - from.y) * (t - from.x) / width;
}

FlashBezierCurve* FlashContainerBezierCurve::findOrAdd(const std::vector<kiln::Vec2>& points)
{
    std::lock_guard<std::mutex> guard(_lock);
    for (const auto& curve : _curves) {
        if (curve->getPoints() == points)
            return curve.get();
    }
    _curves.push_back(std::make_unique<FlashBezierCurve>(points));
    return _curves.back().get();
}

void FlashContainerBezierCurve::resampleAll()
{
    std::lock_guard<std::mutex> guard(_lock);
    for (const auto& curve : _curves)
        curve->resample();
}

void FlashContainerBezierCurve::installAll()
{
    std::lock_guard<std::mutex> guard(_lock);
    for (auto it = _curves.rbegin(); it != _curves.rend(); ++it)
        (*it)->install();
}

size_t FlashContainerBezierCurve::size() const
{
    std::lock_guard<std::mutex> guard(_lock);
    return _curves.size();
}

} // namespace ostrel::skeleton
