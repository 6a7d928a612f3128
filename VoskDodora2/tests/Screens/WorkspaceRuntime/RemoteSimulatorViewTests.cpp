#include "Screens/WorkspaceRuntime/RemoteSimulatorView.h"

#include "Screens/WorkspaceRuntime/RemoteStreamHosts.h"
#include "Screens/WorkspaceRuntime/SimulatorScreenView.h"
#include "Support/RecordingStreamClient.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::remote_simulator_view_tests {
namespace {

// A chat's manager whose client records the stream, shown in a view with a
// stream host of the test's own.
class RemoteSimulatorViewTest : public ::testing::Test {
protected:
    RemoteSimulatorViewTest()
    {
        auto made = std::make_unique<testing::RecordingStreamClient>();
        client = made.get();
        manager = std::make_unique<SimulatorManager>(std::move(made), SimulatorRunServices{});
        RemoteStreamHosts::setMaker([this](SimulatorStreamClient& shown, QWidget* parent) -> QWidget* {
            ++hostsMade;
            return &shown == client ? new QWidget(parent) : nullptr;
        });
        view = std::make_unique<RemoteSimulatorView>(*manager);
        view->resize(400, 700);
        view->show();
        QCoreApplication::processEvents();
    }
    ~RemoteSimulatorViewTest() override
    {
        view.reset();
        RemoteStreamHosts::setMaker({});
    }

    testing::RecordingStreamClient* client = nullptr;
    std::unique_ptr<SimulatorManager> manager;
    std::unique_ptr<RemoteSimulatorView> view;
    int hostsMade = 0;
};

TEST(RemoteSimulatorViewRules, ThePaneShowsTheRemoteRunInEveryPhaseButIdleAndStopped)
{
    const std::vector<std::pair<SimulatorPhase, bool>> cases{
        {SimulatorPhase::idle, false},     {SimulatorPhase::creating, true}, {SimulatorPhase::resuming, true},
        {SimulatorPhase::streaming, true}, {SimulatorPhase::paused, true},   {SimulatorPhase::stopped, false},
        {SimulatorPhase::error, true},
    };
    for (const auto& [phase, shows] : cases)
        EXPECT_EQ(RemoteSimulatorView::showsRun(phase), shows) << int(phase);
}

TEST_F(RemoteSimulatorViewTest, AStartingRunShowsItsStepOverTheFillAndAStreamGetsOneHostThatStays)
{
    manager->setPhase(SimulatorPhase::creating);
    EXPECT_TRUE(view->statusLabel()->isVisible());
    EXPECT_EQ(view->statusLabel()->text(), RemoteSimulatorView::stepText(manager->step()));
    EXPECT_TRUE(view->progressBar()->isVisible());
    EXPECT_EQ(view->streamHost(), nullptr) << "no stream before the instance";
    EXPECT_EQ(hostsMade, 0);

    manager->setPhase(SimulatorPhase::streaming);
    ASSERT_NE(view->streamHost(), nullptr);
    EXPECT_TRUE(view->streamHost()->isVisible());
    EXPECT_FALSE(view->statusLabel()->isVisible());
    EXPECT_FALSE(view->progressBar()->isVisible());
    EXPECT_GT(view->streamHost()->height(), view->height() / 2) << "the stream does not fill the pane";

    manager->setPhase(SimulatorPhase::error);
    EXPECT_FALSE(view->streamHost()->isVisible());
    manager->setPhase(SimulatorPhase::resuming);
    EXPECT_TRUE(view->streamHost()->isVisible());
    EXPECT_EQ(hostsMade, 1) << "the client's one view moves between hosts, so each place makes one";
}

TEST_F(RemoteSimulatorViewTest, APausedRunShowsItsLastFrameAndResumesWhenShownAgain)
{
    QImage frame(60, 120, QImage::Format_ARGB32);
    frame.fill(Qt::magenta);
    manager->setLastSnapshot(frame);
    manager->setPhase(SimulatorPhase::paused);
    EXPECT_TRUE(view->pausedScreen()->isVisible());
    EXPECT_FALSE(view->statusLabel()->isVisible());

    view->hide();
    EXPECT_EQ(manager->phase(), SimulatorPhase::paused) << "hiding resumes nothing";
    view->show();
    // No instance is held here: the resume ends idle, as the manager's does.
    EXPECT_EQ(manager->phase(), SimulatorPhase::idle) << "a paused run shown again was not resumed";
}

} // namespace
} // namespace vosk::remote_simulator_view_tests
