// The simple-backend answer fuzzer's seeds and every input that once crashed it go
// through the fuzz entry point again.
#include "support/FuzzReplay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size);

namespace {

TEST(SimpleBackend, AnswerFuzzInputsReplay)
{
    brimvale::test::replayFuzzInputs("fuzz_simple_backend_answer", LLVMFuzzerTestOneInput);
}

} // namespace
