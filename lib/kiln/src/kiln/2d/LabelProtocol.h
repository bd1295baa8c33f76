#pragma once

#include <string>

namespace kiln {

// A node that shows a text which callers can read and replace.
class LabelProtocol {
public:
    virtual ~LabelProtocol() = default;
    virtual void setString(const std::string& text) = 0;
    virtual const std::string& getString() const = 0;
};

} // namespace kiln
