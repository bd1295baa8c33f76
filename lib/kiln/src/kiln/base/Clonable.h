#pragma once

namespace kiln {

// Something that can make a copy of itself: engine objects that are handed around by
// reference (frames, animations, legacy containers) and that callers may want to
// duplicate without knowing their concrete class. The copy is a new object; for
// reference-counted classes it comes back autoreleased.
class Clonable {
public:
    virtual Clonable* clone() const = 0;
    virtual ~Clonable() = default;
    // Older spelling of clone; same result.
    virtual Clonable* copy() const { return clone(); }
};

} // namespace kiln
