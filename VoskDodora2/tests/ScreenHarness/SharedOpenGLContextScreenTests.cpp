/*
 * Checks that the shared OpenGL context exists after launch but stays uncreated until the first
 * browser profile is made. The order matters: once a profile exists in this process, the first
 * half can no longer be observed.
 */
#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/WidgetDriving.h"

#include "Core/Browser/WebEngineAvailability.h"
#include "Screens/Browser/BrowserProfile.h"
#include "Screens/Welcome/WelcomeView.h"

#include <QOpenGLContext>

#include <memory>

namespace vosk::screens {
namespace {

// A first launch, nobody signed in: the welcome screen, which shows no page.
class SharedOpenGLContextScreenTest : public ScreenTest<SharedOpenGLContextScreenTest> {
public:
    static ScreenSession::Options launchOptions() { return {.signedIn = false}; }
};

} // namespace

TEST_F(SharedOpenGLContextScreenTest, TheLaunchLoadsNoOpenGLDriverUntilTheWebEnginesFirstProfile)
{
    ASSERT_TRUE(waitFor<WelcomeView>()) << "the launch shows no welcome screen";
    QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    ASSERT_TRUE(shared) << "no context is set for the web engine to share";
    EXPECT_FALSE(shared->isValid()) << "the launch created the OpenGL context before any page needed it";

    // The skip comes after the launch checks, so those still count where the engine may not start.
    if (const std::optional<QString> refusal = WebEngineAvailability::refusal())
        GTEST_SKIP() << refusal->toStdString();
    const std::unique_ptr<QObject> pageOwner = std::make_unique<QObject>();
    BrowserProfile::makeForPage(pageOwner.get());
    // The same pointer must turn valid; a replacement context would satisfy the validity check
    // alone.
    EXPECT_EQ(QOpenGLContext::globalShareContext(), shared);
    EXPECT_TRUE(shared->isValid()) << "the engine's first profile finds no OpenGL context to share";
}

} // namespace vosk::screens
