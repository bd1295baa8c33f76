#include "ostrel/gameload/Step.h"

#include <algorithm>

namespace ostrel {

Step::Step(std::string name_)
    : name(std::move(name_))
{
}

Step::~Step() = default;

void Step::start()
{
    progress = 0.0f;
    state = State::Running;
    run();
}

void Step::finish()
{
    Step::setProgress(1.0f);
}

void Step::setProgress(float value)
{
    progress = std::min(value, 1.0f);
    if (value < 1.0f)
        return;
    if (state.exchange(State::Done) != State::Done && completionListener)
        completionListener(*this);
}

} // namespace ostrel
