#pragma once

#include "ScreenHarness/ScreenDisplay.h"
#include "ScreenHarness/ScreenSession.h"
#include "ScreenHarness/Screenshot.h"
#include "ScreenHarness/WidgetDriving.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace vosk::screens {

// A fixture whose tests share one launch of the application, made before
// its first test and ended after its last: a test finds the app as the
// tests before it left it, so each starts from what it finds. A fixture
// chooses how the app starts by declaring its own launchOptions():
//
//     class ChatScreenTest : public ScreenTest<ChatScreenTest> {
//     public:
//         static ScreenSession::Options launchOptions()
//         {
//             return {.prepare = [](ScreenSession& session) { session.makeProjectFolder("Orchard"); }};
//         }
//     };
template<class Fixture>
class ScreenTest : public ::testing::Test {
public:
    static ScreenSession::Options launchOptions() { return {}; }

    static void SetUpTestSuite()
    {
        if (ScreenDisplay::unavailableReason().isEmpty())
            session() = std::make_unique<ScreenSession>(Fixture::launchOptions());
    }

    static void TearDownTestSuite() { session().reset(); }

protected:
    void SetUp() override
    {
        if (const QString reason = ScreenDisplay::unavailableReason(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        ASSERT_TRUE(session()) << "the application was not launched";
        ASSERT_TRUE(session()->failure().isEmpty()) << session()->failure().toStdString();
    }

    // What the screen showed when a test failed, for a person to look at.
    void TearDown() override
    {
        if (!HasFailure() || !session())
            return;
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        int index = 0;
        for (QWidget* window : shownWindows()) {
            const QString name = QStringLiteral("%1.%2-%3").arg(QString::fromLatin1(test->test_suite_name()), QString::fromLatin1(test->name())).arg(index++);
            std::fprintf(stderr, "[screen tests] the window at the failure: %s\n", qPrintable(Screenshot::of(window).save(name)));
        }
    }

    static ScreenSession& app() { return *session(); }

private:
    static std::unique_ptr<ScreenSession>& session()
    {
        static std::unique_ptr<ScreenSession> launched;
        return launched;
    }
};

} // namespace vosk::screens
