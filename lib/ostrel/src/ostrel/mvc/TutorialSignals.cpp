#include "ostrel/mvc/TutorialSignals.h"

namespace ostrel {

TutorialSignals& TutorialSignals::getInstance()
{
    static TutorialSignals instance;
    return instance;
}

} // namespace ostrel
