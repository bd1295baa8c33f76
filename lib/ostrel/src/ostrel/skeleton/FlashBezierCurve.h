#pragma once

#include "kiln/math/Vec2.h"

#include <memory>
#include <mutex>
#include <vector>

namespace ostrel::skeleton {

// An ease curve of a tweened keyframe: P0 followed by groups of three control points
// (a chain of cubic Bézier segments), sampled into a table of points sorted by x.
// Sample demand grows from loader threads under the curve's lock; resampling fills a
// pending table (loader thread), installing swaps it in (main thread), so lookups on the
// main thread only ever see a complete table.
class FlashBezierCurve {
public:
    explicit FlashBezierCurve(std::vector<kiln::Vec2> points);

    const std::vector<kiln::Vec2>& getPoints() const { return _points; }
    // Asks for at least `samples` table points; a smaller demand changes nothing.
    void requestSamples(int samples);
    int getSamples() const;
    bool isDirty() const;
    // Samples the curve into the pending table when the demand grew.
    void resample();
    // Main thread: takes the pending table in, if any.
    void install();
    bool isReady() const { return _ready; }
    const std::vector<kiln::Vec2>& getTable() const { return _table; }

    // Main thread: the eased value of `t` in [0, 1] (t itself until a table is installed).
    float valueAt(float t) const;

private:
    const std::vector<kiln::Vec2> _points;
    mutable std::mutex _lock;
    int _samples = 0;
    bool _dirty = false;
    bool _hasPending = false;
    std::vector<kiln::Vec2> _pending;
    bool _ready = false;
    std::vector<kiln::Vec2> _table;
};

// The curves of one loader, shared by every skeleton it makes: curves with equal control
// points are one object. Thread-safe.
class FlashContainerBezierCurve {
public:
    // The curve with these control points, made when absent. Lives as long as the registry.
    FlashBezierCurve* findOrAdd(const std::vector<kiln::Vec2>& points);
    // Loader thread: resamples every curve whose demand grew.
    void resampleAll();
    // Main thread: installs every pending table (last curve first).
    void installAll();
    size_t size() const;

private:
    mutable std::mutex _lock;
    std::vector<std::unique_ptr<FlashBezierCurve>> _curves;
};

} // namespace ostrel::skeleton
