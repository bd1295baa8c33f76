#include "ostrel/util/Error.h"

#include <gtest/gtest.h>

namespace {

using ostrel::Error;

TEST(ErrorValue, DescriptionTable)
{
    struct Case {
        const char* message;
        int code;
        const char* domain;
        const char* description;
        bool isError;
    };
    const Case cases[] = {
        { "Game is under maintenance.", 24, "domain", "24: Game is under maintenance. (domain)", true },
        { "", 7, "", "7", true },
        { "", 0, "Service", " (Service)", false },
        { "Not found", 404, "", "404: Not found", true },
        { "Service shutdown", 0, "Service", "Service shutdown (Service)", true },
        { "plain", 0, "", "plain", true },
        { "", -3, "d", "-3 (d)", true },
    };
    for (const auto& c : cases) {
        const Error error(c.message, c.code, c.domain);
        EXPECT_EQ(error.getDescription(), c.description) << c.message << "/" << c.code;
        EXPECT_EQ(error.isError(), c.isError) << c.description;
        EXPECT_EQ(static_cast<bool>(error), c.isError);
    }
}

TEST(ErrorValue, DefaultIsNoErrorAndQueriesMatchFields)
{
    const Error none;
    EXPECT_FALSE(none.isError());
    EXPECT_EQ(none.getDescription(), "");

    const Error error(std::string("boom"), 12, std::string("Http"));
    EXPECT_TRUE(error.hasCode(12));
    EXPECT_FALSE(error.hasCode(0));
    EXPECT_TRUE(error.isDomain("Http"));
    EXPECT_FALSE(error.isDomain("http"));
    EXPECT_FALSE(error.isDomain(nullptr));
    const Error copy = error;
    EXPECT_EQ(copy, error);
    EXPECT_EQ(copy.getDescription(), "12: boom (Http)");
}

} // namespace
