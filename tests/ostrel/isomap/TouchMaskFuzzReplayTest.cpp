// Feeds the touch-mask reader's fuzz seeds, and every input that once crashed it, through
// its entry point again.
#include "support/FuzzReplay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size);

namespace {

TEST(FuzzReplay, KeptInputsReplay)
{
    brimvale::test::replayFuzzInputs(FUZZ_TARGET, LLVMFuzzerTestOneInput);
}

} // namespace
