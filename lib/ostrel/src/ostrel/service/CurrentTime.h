#pragma once

#include <cstdint>
#include <functional>

namespace ostrel {

// The process-wide time provider: whole seconds. Until the application installs its
// own (server time), it answers the system clock's Unix time. Install it at start-up,
// before other threads read the time.
int64_t getCurrentTime();
// Installs a provider; an empty function restores the default.
void setTimeProvider(std::function<int64_t()> provider);

} // namespace ostrel
