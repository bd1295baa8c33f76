// Every input kept for the particle-effect fuzzer (seed effects and inputs that once
// crashed it) goes through the fuzz entry point again.
#include "support/FuzzReplay.h"

#include "kiln/base/Director.h"
#include "kiln/base/PoolManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size);

namespace {

TEST(ParticlePlist, FuzzInputsReplay)
{
    brimvale::test::replayFuzzInputs("fuzz_particle_plist", LLVMFuzzerTestOneInput);
    kiln::Director::destroyInstance();
    kiln::PoolManager::destroyInstance();
}

} // namespace
