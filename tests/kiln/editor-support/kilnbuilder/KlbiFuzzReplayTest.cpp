// Every input kept for the layout fuzzer (seed layouts and inputs that once crashed it)
// goes through the fuzz entry point again.
#include "support/FuzzReplay.h"

#include "kiln/base/Director.h"
#include "kiln/base/PoolManager.h"
#include "kiln/editor-support/kilnbuilder/NodeLoaderLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size);

namespace {

TEST(KlbiLayout, FuzzInputsReplay)
{
    brimvale::test::replayFuzzInputs("fuzz_klbi_layout", LLVMFuzzerTestOneInput);
    kiln::kilnbuilder::NodeLoaderLibrary::destroyInstance();
    kiln::Director::destroyInstance();
    kiln::PoolManager::destroyInstance();
}

} // namespace
