#include "kiln/2d/Component.h"

namespace kiln {

Component* Component::create()
{
    return createAutoreleased(new Component(), [](Component* c) { return c->init(); });
}

Component::Component() = default;

Component::~Component() = default;

} // namespace kiln
