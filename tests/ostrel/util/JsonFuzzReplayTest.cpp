// Every input kept for the JSON fuzzer once crashed it; each goes through the fuzz
// entry point again.
#include "support/FuzzReplay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size);

namespace {

TEST(JsonAttr, FuzzRegressionsReplay)
{
    brimvale::test::replayFuzzInputs("fuzz_json_attr", LLVMFuzzerTestOneInput);
}

} // namespace
