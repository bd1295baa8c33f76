#include "ostrel/state/IState.h"

namespace ostrel {

IState::~IState() = default;

} // namespace ostrel
