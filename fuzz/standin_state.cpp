// Feeds arbitrary bytes to the backend stand-in's state-file reader. Whatever the bytes,
// nothing may crash; a state that reads must write back to a text that reads again to the
// same state (written twice, the texts are equal).
#include "standin/StandinState.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    using namespace brimvale::standin;
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    StandinState state;
    std::string error;
    if (!readStandinState(text, state, error)) {
        if (error.empty() || !state.accounts.empty())
            std::abort(); // a refusal names its fault and leaves the state as it was
        return 0;
    }
    const std::string written = writeStandinState(state);
    StandinState again;
    if (!readStandinState(written, again, error) || writeStandinState(again) != written)
        std::abort();
    return 0;
}
