#include "TestRun.h"

#include "Core/Publishing/PublishModels.h"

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
    QApplication application(argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new PublishModelsForgottenAfterEachTest);
    return testsupport::runAllTests(argc, argv);
}
