#pragma once

#include "kiln/base/Clonable.h"
#include "kiln/base/Ref.h"

#include <string>

namespace kiln {

class DataVisitor;

// Older reference-counted text object, kept for code that stores texts among other
// engine objects in the legacy containers. Main thread only.
class __String : public Ref, public Clonable {
public:
    __String() = default;
    explicit __String(const std::string& text);
    explicit __String(const char* text);
    ~__String() override;

    // A new string holding a copy of the text, autoreleased.
    static __String* create(const std::string& text);

    const std::string& getString() const { return _string; }
    const char* getCString() const { return _string.c_str(); }
    size_t length() const { return _string.size(); }

    // True when `object` is a __String with the same text.
    virtual bool isEqual(const Ref* object) const;
    // C-library string order reduced to -1, 0 or 1 (bytes compared as unsigned).
    int compare(const char* text) const;
    // 0 for an empty text, else the engine's atof (at most 7 digits after the point).
    float floatValue() const;
    int intValue() const;

    __String* clone() const override;

    virtual void acceptVisitor(DataVisitor& visitor);

private:
    std::string _string;
};

} // namespace kiln
