/*
 * Checks that guarded returns a callable's value, lets the library's own errors through with their
 * type, and turns anything else thrown into a GuardedException.
 */
#include "RADurerirEdad/Errors/ExceptionGuard.h"
#include "RADurerirEdad/Subprocess/SubprocessError.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace radureriredad;

TEST(ExceptionGuard, PassesValuesAndOurErrorsAndWrapsOthers)
{
    EXPECT_EQ(guarded([] { return 42; }), 42);
    try {
        // The explicit int return type is needed because a lambda that only throws would be
        // deduced as void.
        guarded([]() -> int { throw SubprocessError::inputUnavailable("x"); });
        FAIL();
    } catch (const SubprocessError& error) {
        EXPECT_EQ(error.message(), "Cannot create input: x");
    }
    try {
        guarded([]() -> int { throw std::out_of_range("index 9"); });
        FAIL();
    } catch (const GuardedException& error) {
        EXPECT_EQ(error.message(), "index 9");
        EXPECT_TRUE(error.exceptionName().contains("out_of_range"));
    }
    try {
        // A thrown int has no what() text, so a fixed message is expected.
        guarded([]() -> int { throw 5; });
        FAIL();
    } catch (const GuardedException& error) {
        EXPECT_EQ(error.message(), "Unknown exception");
    }
}
