#include "ostrel/tracking/TrackedEvent.h"

namespace ostrel {

AttrDictionary TrackedEvent::toDictionary() const
{
    AttrDictionary entry;
    entry.setString("type", name);
    entry.setLong("ts", timestamp);
    entry.set("data", new AttrDictionary(data));
    if (number != -1)
        entry.setInt("num", number);
    return entry;
}

} // namespace ostrel
