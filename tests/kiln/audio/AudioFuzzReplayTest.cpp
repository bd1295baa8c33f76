// Every input kept for the sound-decoder fuzzer (seeds and inputs that once crashed it)
// goes through the fuzz entry point again.
#include "support/FuzzReplay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size);

namespace {

TEST(AudioDecode, FuzzRegressionsReplay)
{
    brimvale::test::replayFuzzInputs("fuzz_audio_decode", LLVMFuzzerTestOneInput);
}

} // namespace
