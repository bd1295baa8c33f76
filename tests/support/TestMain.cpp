// Test entry point. Every test program runs with HOME and the XDG folders pointed
// into a private temporary directory, so nothing a test stores reaches the user's
// real files and runs cannot see each other's leftovers.
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    brimvale::test::TempDir home;
    const std::string root = home.path().string();
    setenv("HOME", root.c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/.local/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/.config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root + "/.cache").c_str(), 1);
    setenv("XDG_STATE_HOME", (root + "/.local/state").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
    return RUN_ALL_TESTS();
}
