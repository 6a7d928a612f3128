#include "Support/PrivateCopiesInTemporaryFolders.h"
#include "PrivateRuntimeFolder.h"
#include "TestRun.h"

#include "Core/Publishing/PublishModels.h"
#include "Views/Bridges/EngineArguments.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// The screens take their publish models from a registry kept for the
// application's life; in one test process that would outlive each test.
class PublishModelsForgottenAfterEachTest : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { vosk::PublishModels::shared().forgetAllForTesting(); }
};

} // namespace

// The application's tests show windows (on the offscreen platform), which
// need a QApplication rather than the library's core application.
int main(int argc, char** argv)
{
    // The program links the web engine's parts in, as the application does.
    vosk::EngineArguments arguments(argc, argv);
    const testsupport::PrivateRuntimeFolder runtime;
    QApplication application(arguments.count(), arguments.values());
    ::testing::UnitTest::GetInstance()->listeners().Append(new PublishModelsForgottenAfterEachTest);
    vosk::testing::allowPrivateCopiesInTemporaryFolders();
    return testsupport::runAllTests(arguments.count(), arguments.values());
}
