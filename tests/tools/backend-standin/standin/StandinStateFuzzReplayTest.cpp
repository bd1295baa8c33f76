// The state-file fuzzer's seeds and every input that once crashed it go through the fuzz
// entry point again.
#include "support/FuzzReplay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size);

namespace {

TEST(BackendStandinState, FuzzInputsReplay)
{
    brimvale::test::replayFuzzInputs("fuzz_standin_state", LLVMFuzzerTestOneInput);
}

} // namespace
