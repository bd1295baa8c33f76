#include "kiln/base/__Array.h"

#include "kiln/2d/Action.h"
#include "kiln/base/DataVisitor.h"

namespace kiln {

namespace legacy {
Ref* cloneElement(const Ref* object)
{
    if (!object) {
        return nullptr;
    }
    if (const auto* clonable = dynamic_cast<const Clonable*>(object)) {
        return dynamic_cast<Ref*>(clonable->clone());
    }
    if (const auto* action = dynamic_cast<const Action*>(object)) {
        return action->clone();
    }
    return nullptr;
}
} // namespace legacy

__Array::__Array() = default;

__Array::~__Array() = default;

__Array* __Array::create()
{
    return createAutoreleased(new __Array(), [](__Array* array) { return array->init(); });
}

bool __Array::init()
{
    _data = std::make_unique<RefArray>(7);
    return true;
}

void __Array::addObject(Ref* object)
{
    if (!object || !_data) {
        return;
    }
    _data->append(object);
}

void __Array::removeObject(Ref* object, bool releaseObject)
{
    if (!object || !_data) {
        return;
    }
    size_t index = _data->indexOf(object);
    if (index != RefArray::npos) {
        _data->removeAt(index, releaseObject);
    }
}

__Array* __Array::clone() const
{
    auto* copy = new __Array();
    copy->_data = std::make_unique<RefArray>(count() == 0 ? 1 : count());
    if (_data) {
        for (Ref* element : *_data) {
            if (!element) {
                break;
            }
            if (Ref* cloned = legacy::cloneElement(element)) {
                copy->_data->append(cloned);
            }
        }
    }
    copy->autorelease();
    return copy;
}

void __Array::acceptVisitor(DataVisitor& visitor)
{
    visitor.visit(this);
}

} // namespace kiln
