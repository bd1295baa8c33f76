#pragma once

namespace kiln {

class Ref;
class __Array;
class __Dictionary;
class __String;

// Visitor over the legacy containers: each container's `acceptVisitor` calls the
// operation for its own class. The class operations fall back to `visitObject`.
class DataVisitor {
public:
    virtual ~DataVisitor() = default;
    virtual void visitObject(const Ref* object) = 0;
    virtual void visit(const __Array* array);
    virtual void visit(const __Dictionary* dictionary);
    virtual void visit(const __String* string);
};

} // namespace kiln
