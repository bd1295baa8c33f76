// The shared GL context reads back what it draws, with or without a display given.
#include "support/GlTestContext.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(HarnessGl, SharedContextReadsBackClearColour)
{
    ASSERT_TRUE(brimvale::test::GlTestContext::ensure());
    glViewport(0, 0, 320, 240);
    glClearColor(27 / 255.f, 26 / 255.f, 46 / 255.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 27);
    EXPECT_EQ(pixel[1], 26);
    EXPECT_EQ(pixel[2], 46);
    EXPECT_EQ(pixel[3], 255);
}

} // namespace
