// Every input kept for the layout fuzzer (seed layouts and inputs that once crashed it)
// goes through the fuzz entry point again.
#include "support/FuzzReplay.h"

#include "kiln/base/Director.h"
#include "kiln/base/PoolManager.h"
#include "kiln/editor-support/kilnbuilder/NodeLoaderLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size);

// The fuzzer stops at 2 GB; here, under the address sanitizer, a single allocation above
// 256 MB (far beyond the largest texture the entry point allows) fails the replay, so an
// input that once ran out of memory is caught again. ASAN_OPTIONS from the environment
// still apply on top.
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options()
{
    return "max_allocation_size_mb=256";
}

namespace {

TEST(KlbiLayout, FuzzInputsReplay)
{
    brimvale::test::replayFuzzInputs("fuzz_klbi_layout", LLVMFuzzerTestOneInput);
    kiln::kilnbuilder::NodeLoaderLibrary::destroyInstance();
    kiln::Director::destroyInstance();
    kiln::PoolManager::destroyInstance();
}

} // namespace
