#include "ostrel/appsource/AppSource.h"

namespace ostrel {

AppSource& AppSource::current()
{
    static AppSource source;
    return source;
}

} // namespace ostrel
