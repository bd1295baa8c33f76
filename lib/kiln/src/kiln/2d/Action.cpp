#include "kiln/2d/Action.h"

#include <cstdio>

namespace kiln {

Action::Action() = default;

Action::~Action() = default;

std::string Action::getDescription() const
{
    char text[64];
    std::snprintf(text, sizeof(text), "<Action | Tag = %d", _tag);
    return text;
}

void Action::startWithTarget(Node* target)
{
    _originalTarget = target;
    _target = target;
}

void Action::stop()
{
    _target = nullptr;
}

void Action::step(float) { }

void Action::update(float) { }

} // namespace kiln
