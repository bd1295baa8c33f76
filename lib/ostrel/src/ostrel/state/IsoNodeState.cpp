#include "ostrel/state/IsoNodeState.h"

namespace ostrel {

IsoNodeState::~IsoNodeState() = default;

} // namespace ostrel
