#include "kiln/2d/ActionInstant.h"

namespace kiln {

void ActionInstant::step(float)
{
    update(1.0f);
}

} // namespace kiln
