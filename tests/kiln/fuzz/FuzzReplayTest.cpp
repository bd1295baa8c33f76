// Feeds the seeds of one engine fuzz target, and every input that once crashed it,
// through its entry point again (FUZZ_TARGET names the folder under tests/fixtures/fuzz/).
#include "support/FuzzReplay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size);

namespace {

TEST(FuzzReplay, KeptInputsReplay)
{
    brimvale::test::replayFuzzInputs(FUZZ_TARGET, LLVMFuzzerTestOneInput);
}

} // namespace
