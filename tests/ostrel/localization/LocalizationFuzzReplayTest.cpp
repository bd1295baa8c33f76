// Every input kept for the translation-table fuzzer goes through its entry point again:
// the service's own load of an installed table file.
#include "support/FuzzReplay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size);

namespace {

TEST(CorvaneLocalization, TableFuzzInputsReplay)
{
    brimvale::test::replayFuzzInputs("fuzz_localization_table", LLVMFuzzerTestOneInput);
}

} // namespace
