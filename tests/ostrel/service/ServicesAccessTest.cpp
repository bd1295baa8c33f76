// A program of its own: the record must never have been set up in this process.
#include "ostrel/service/Services.h"

#include <gtest/gtest.h>

namespace {

TEST(ServicesBootstrap, AccessBeforeSetupAsserts)
{
    ASSERT_FALSE(ostrel::Services::isSetUp());
    ASSERT_FALSE(ostrel::Services::isSettingUp());
    EXPECT_DEBUG_DEATH(ostrel::Services::getInstance(), "before Services::initialize");
}

} // namespace
