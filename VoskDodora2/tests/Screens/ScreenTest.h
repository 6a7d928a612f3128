#pragma once

#include "Screens/ScreenDisplay.h"
#include "Screens/ScreenSession.h"
#include "Screens/Screenshot.h"
#include "Screens/WidgetDriving.h"

#include <gtest/gtest.h>

#include <memory>

namespace vosk::screens {

// A fixture whose tests share one launch of the application, made before
// its first test and ended after its last: each test goes on from where the
// one before left the app. A fixture chooses how the app starts by
// declaring its own launchOptions():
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

    static ScreenSession& app() { return *session(); }

private:
    static std::unique_ptr<ScreenSession>& session()
    {
        static std::unique_ptr<ScreenSession> launched;
        return launched;
    }
};

} // namespace vosk::screens
