#include "Screens/WorkspaceRuntime/RuntimeCapturePiece.h"

#include "Core/WorkspaceRuntime/CaptureFlash.h"
#include "Screens/WorkspaceRuntime/CaptureFlashDriver.h"
#include "Support/ManualAnimationClock.h"

#include "Core/Browser/BrowserAnnotation.h"
#include "Core/Browser/WebPageSession.h"
#include "Core/ChatSession/ChatViewModel.h"
#include "Core/Workspace/ThreadScreens.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/ChatView/ComposerLeadingControl.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/Workspace/WorkspacePieces.h"
#include "Support/ChatsAndProjects.h"
#include "Support/FakeWebPageEngine.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "CapturingLogger.h"
#include "Storage/ChatModel.h"
#include "Projects/ProjectModel.h"
#include "RunTask.h"
#include "ScopedUserDefaults.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QMenu>
#include <QPromise>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::runtime_captures_tests {
namespace {

using testsupport::waitUntil;
using Picture = std::optional<BrowserScreenshot>;

const QColor paper(10, 120, 200);
const QColor ink(255, 59, 48);

QImage paperOf(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(paper);
    return picture;
}

// Pictures the page only when the test hands the picture over.
class HeldCapture {
public:
    QCoro::Task<Picture> capture()
    {
        ++m_calls;
        auto promise = std::make_shared<QPromise<Picture>>();
        promise->start();
        m_waiting.push_back(promise);
        co_return co_await promise->future();
    }
    void answer(Picture picture)
    {
        ASSERT_FALSE(m_waiting.empty());
        const std::shared_ptr<QPromise<Picture>> promise = m_waiting.front();
        m_waiting.erase(m_waiting.begin());
        promise->addResult(std::move(picture));
        promise->finish();
    }
    int calls() const { return m_calls; }

private:
    int m_calls = 0;
    std::vector<std::shared_ptr<QPromise<Picture>>> m_waiting;
};

struct Event {
    AnalyticsEvent event;
    QVariantMap properties;
};

// A project's chat in a narrow workspace whose browser page stands over the
// chat with its composer open; the page is pictured by the test.
class RuntimeCapturesTest : public ::testing::Test {
protected:
    RuntimeCapturesTest()
    {
        projects = tests::openChatsAndGardenProject(environment, locations);
        project = projects->projectNamed(QStringLiteral("Garden"));
        chat = duzudevi::ChatStore::shared().createThread(project->id(), QStringLiteral("Roses"));
        auto fake = std::make_unique<vosk::testing::FakeWebPageEngine>();
        vosk::testing::FakeWebPageEngine* engine = fake.get();
        page = std::make_unique<WebPageSession>(std::move(fake), WebPageViewport::desktop, false);
        engine->load(QUrl(QStringLiteral("https://example.com/")));
        engine->finishLoad();
        page->syncPageState();

        WorkspaceInputs inputs;
        inputs.project = project;
        inputs.chat = chat;
        workspace = std::make_unique<ProjectWorkspaceView>(*projects, std::move(inputs), ChatView::Environment{},
            WorkspacePieces{});
        workspace->resize(500, 800);
        workspace->show();
        QCoreApplication::processEvents();

        RuntimeCaptures::Services services;
        services.page = [this](const QString&) { return page.get(); };
        services.capturePage = [this](QPointer<WebPageSession>) { return held.capture(); };
        services.setBrowserPresented = [this](bool presented, const QString& reason) {
            dismissals.push_back(reason);
            state().setBrowserOverlayPresented(presented);
        };
        services.analytics = [this](AnalyticsEvent event, const QVariantMap& properties) {
            events.push_back({event, properties});
        };
        services.ink = ink;
        captures = RuntimeCapturePiece::attach(*workspace, std::move(services));
        state().setBrowserOverlayPresented(true);
        state().setBrowserComposerRevealed(true);
        QCoreApplication::processEvents();
    }
    ~RuntimeCapturesTest() override
    {
        workspace.reset();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        ThreadScreens::remove(chat->id());
        tests::closeChatsAndProjects(projects);
    }

    WorkspaceState& state() const { return workspace->state(); }
    ChatViewModel& viewModel() const { return *workspace->chatViewModel(); }
    bool isCapturing() const { return state().isSimulatorScreenshotCaptureAnimating(); }
    std::vector<QImage> pendingImages() const
    {
        std::vector<QImage> images;
        for (const ChatAttachment& attachment : viewModel().pendingAttachments())
            if (const auto* image = std::get_if<ChatAttachment::Image>(&attachment.value))
                images.push_back(image->image);
        return images;
    }
    void fillAttachments(int count)
    {
        for (int index = 0; index < count; ++index)
            viewModel().addImages({paperOf({4, 4})});
    }
    void drawOverThePage()
    {
        captures->browserAnnotation().setStrokes(
            {{QUuid::createUuid(), {QPointF(0.1, 0.5), QPointF(0.9, 0.5)}}});
    }
    QList<QAction*> pageMenuActions() const
    {
        auto* control = qobject_cast<ComposerLeadingControl*>(workspace->chatScreen()->inputBar()->leadingControl());
        QList<QAction*> actions;
        for (QAction* action : control->attachmentMenu()->actions())
            if (action->text() == u"Annotate" || action->text() == u"Screenshot Webpage")
                actions.append(action);
        return actions;
    }
    std::vector<Event> eventsFrom(const QString& source) const
    {
        std::vector<Event> found;
        for (const Event& event : events)
            if (event.event == AnalyticsEvent::browserScreenshotTaken && event.properties.value("source") == source)
                found.push_back(event);
        return found;
    }

    testsupport::ScopedUserDefaults defaults;
    tests::ScopedProjectsEnvironment environment;
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> projects;
    std::shared_ptr<duzudevi::ProjectModel> project;
    std::shared_ptr<duzudevi::ChatModel> chat;
    std::unique_ptr<WebPageSession> page;
    HeldCapture held;
    std::vector<QString> dismissals;
    std::vector<Event> events;
    std::unique_ptr<ProjectWorkspaceView> workspace;
    RuntimeCaptures* captures = nullptr;
};

TEST_F(RuntimeCapturesTest, TheMenusScreenshotAttachesThePagesPictureOnceTheCaptureEnds)
{
    const QList<QAction*> section = pageMenuActions();
    ASSERT_EQ(section.size(), 2);
    EXPECT_EQ(section[0]->text(), "Annotate");
    EXPECT_EQ(section[1]->text(), "Screenshot Webpage");
    ASSERT_TRUE(section[1]->isEnabled());

    section[1]->trigger();
    EXPECT_TRUE(isCapturing());
    const QImage picture = paperOf({40, 30});
    held.answer(BrowserScreenshot{picture, QByteArray("page")});
    ASSERT_TRUE(waitUntil([&] { return !isCapturing(); }));
    ASSERT_EQ(pendingImages().size(), 1u);
    EXPECT_EQ(pendingImages()[0].cacheKey(), picture.cacheKey());
    ASSERT_EQ(captures->browserScreenshots().size(), 1);
    EXPECT_EQ(captures->browserScreenshots()[0].fingerprint, QByteArray("page"));
    ASSERT_EQ(eventsFrom("menu").size(), 1u);
    EXPECT_EQ(eventsFrom("menu")[0].properties.value("attached"), true);
}

TEST_F(RuntimeCapturesTest, WithFivePendingOrWhileATurnRunsThePageSectionIsOffAndDoesNothing)
{
    fillAttachments(5);
    QCoreApplication::processEvents();
    for (QAction* action : pageMenuActions())
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    captures->attachBrowserScreenshot();
    captures->startBrowserAnnotation();
    EXPECT_FALSE(isCapturing());
    EXPECT_FALSE(state().isBrowserAnnotationMode());
    EXPECT_EQ(held.calls(), 0);
}

TEST_F(RuntimeCapturesTest, FinishingAnAnnotationAttachesThePictureWithTheStrokesBurntIn)
{
    captures->startBrowserAnnotation();
    ASSERT_TRUE(state().isBrowserAnnotationMode());
    drawOverThePage();
    captures->finishBrowserAnnotation();
    EXPECT_TRUE(isCapturing());
    held.answer(BrowserScreenshot{paperOf({200, 100}), QByteArray("page")});
    ASSERT_TRUE(waitUntil([&] { return !isCapturing(); }));

    ASSERT_EQ(pendingImages().size(), 1u);
    const QImage attached = pendingImages()[0];
    EXPECT_EQ(attached.size(), QSize(200, 100));
    for (int x : {20, 100, 180})
        EXPECT_EQ(attached.pixelColor(x, 50), ink) << x;
    EXPECT_EQ(attached.pixelColor(100, 30), paper);
    EXPECT_FALSE(state().isBrowserAnnotationMode());
    EXPECT_TRUE(captures->browserAnnotation().strokes().isEmpty());
    EXPECT_TRUE(captures->browserScreenshots().empty()) << "an annotated picture is not a page picture";
    EXPECT_EQ(eventsFrom("annotation").size(), 1u);
}

TEST_F(RuntimeCapturesTest, FinishingWithoutStrokesOnlyLeavesAnnotation)
{
    captures->startBrowserAnnotation();
    captures->finishBrowserAnnotation();
    EXPECT_FALSE(state().isBrowserAnnotationMode());
    EXPECT_FALSE(isCapturing());
    EXPECT_EQ(held.calls(), 0);
    EXPECT_TRUE(events.empty());
}

struct FailureCase {
    const char* name;
    bool annotates;
    const char* action;
    const char* message;
};

class FailedCapture : public RuntimeCapturesTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailedCapture, LogsItsActionClearsTheFlagAndAttachesNothing)
{
    testsupport::ScopedCapturingLogger logger;
    if (GetParam().annotates) {
        captures->startBrowserAnnotation();
        drawOverThePage();
        captures->finishBrowserAnnotation();
    } else {
        captures->attachBrowserScreenshot();
    }
    ASSERT_TRUE(isCapturing());
    held.answer(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return !isCapturing(); }));

    EXPECT_TRUE(pendingImages().empty());
    const QList<testsupport::CapturedEvent> logged = logger->eventsWithAction(GetParam().action);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].level, duzudevi::VidivLogLevel::warning);
    EXPECT_EQ(logged[0].message, GetParam().message);
    EXPECT_TRUE(events.empty());
    // A failed finish keeps the drawing for another try.
    EXPECT_EQ(state().isBrowserAnnotationMode(), GetParam().annotates);
    EXPECT_EQ(captures->browserAnnotation().hasInk(), GetParam().annotates);
}

INSTANTIATE_TEST_SUITE_P(Table, FailedCapture,
    ::testing::Values(
        FailureCase{"attach", false, "attachBrowserScreenshot", "Browser screenshot capture failed"},
        FailureCase{"finish", true, "finishBrowserAnnotation", "Annotated browser screenshot capture failed"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(RuntimeCapturesTest, ASecondSendDuringACaptureIsRefusedAndKeepsTheDraftAndAttachments)
{
    viewModel().draft().setText(QStringLiteral("Why is the button blue?"));
    fillAttachments(1);
    int firstCalls = 0;
    std::optional<bool> second;
    captures->sendFromInputBar([&](bool) { ++firstCalls; });
    ASSERT_TRUE(isCapturing());
    ASSERT_EQ(held.calls(), 1);

    captures->sendFromInputBar([&](bool accepted) { second = accepted; });
    EXPECT_EQ(second, false);
    EXPECT_EQ(held.calls(), 1) << "no second picture is taken";
    EXPECT_EQ(viewModel().draft().text(), "Why is the button blue?");
    EXPECT_EQ(viewModel().pendingAttachments().size(), 1u);
    EXPECT_EQ(firstCalls, 0);

    held.answer(std::nullopt);
    // The first send's answer comes after the capture ends; its callback
    // holds this test's locals.
    EXPECT_TRUE(waitUntil([&] { return !isCapturing() && firstCalls == 1; }));
}

TEST_F(RuntimeCapturesTest, AnAnnotatedSendThatWouldCarryASixthAttachmentIsRefused)
{
    captures->startBrowserAnnotation();
    drawOverThePage();
    viewModel().draft().setText(QStringLiteral("Make this red"));
    fillAttachments(5);
    std::optional<bool> accepted;
    captures->sendFromInputBar([&](bool sent) { accepted = sent; });
    EXPECT_EQ(accepted, false);
    EXPECT_EQ(held.calls(), 0);
    EXPECT_FALSE(isCapturing());
    EXPECT_EQ(viewModel().draft().text(), "Make this red");
    EXPECT_EQ(viewModel().pendingAttachments().size(), 5u);
    EXPECT_TRUE(state().isBrowserAnnotationMode());
}

TEST_F(RuntimeCapturesTest, ASimulatorOverTheChatWithoutAPictureStillSendsAfterItsWarningAndLeavesAnnotation)
{
    testsupport::ScopedCapturingLogger logger;
    state().setBrowserOverlayPresented(false);
    state().setShowSimulator(true);
    state().setSimulatorAnnotationMode(true);
    viewModel().draft().setText(QStringLiteral("Why does it crash here?"));
    std::optional<bool> accepted;
    captures->sendFromInputBar([&](bool sent) { accepted = sent; });
    ASSERT_TRUE(waitUntil([&] { return !isCapturing() && accepted.has_value(); }));

    const QList<testsupport::CapturedEvent> logged = logger->eventsWithAction(QStringLiteral("sendPromptFromInputBar"));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].message, "Simulator screenshot capture failed before send");
    EXPECT_EQ(logged[0].level, duzudevi::VidivLogLevel::warning);
    EXPECT_FALSE(state().isSimulatorAnnotationMode()) << "left whether or not the prompt went";
    EXPECT_EQ(held.calls(), 0) << "the page is not pictured for the simulator";
}

TEST_F(RuntimeCapturesTest, TheFlashRisesHoldsAndFadesOnTheWorkspacesOpacityThenStopsItsFrames)
{
    using namespace std::chrono_literals;
    vosk::testing::ManualAnimationClock animationClock;
    FrameTicker ticker;
    ticker.setClock(animationClock.dates(duzudevi::Date::fromSecondsSinceReference(1000)));
    CaptureFlashDriver flash(state(), workspace.get(), ticker);
    flash.start();
    EXPECT_EQ(state().simulatorScreenshotFlashOpacity(), 0);
    animationClock.advance(90ms);
    EXPECT_DOUBLE_EQ(state().simulatorScreenshotFlashOpacity(), CaptureFlash::peakOpacity);
    animationClock.advance(300ms);
    const double fading = state().simulatorScreenshotFlashOpacity();
    EXPECT_GT(fading, 0);
    EXPECT_LT(fading, CaptureFlash::peakOpacity);
    animationClock.advance(600ms);
    EXPECT_EQ(state().simulatorScreenshotFlashOpacity(), 0);
    EXPECT_FALSE(flash.isRunning());
    EXPECT_EQ(ticker.subscriberCount(), 0u);
}

struct PromptPictureCase {
    const char* name;
    // The page attached from the menu first, with this fingerprint.
    std::optional<QByteArray> attachedFingerprint;
    int otherAttachments;
    QByteArray sentFingerprint;
    bool attached;
};

class PromptFromBrowser : public RuntimeCapturesTest, public ::testing::WithParamInterface<PromptPictureCase> {};

TEST_P(PromptFromBrowser, ThePagesPictureJoinsUnlessItIsAttachedAlreadyOrWouldBeASixth)
{
    if (GetParam().attachedFingerprint) {
        captures->attachBrowserScreenshot();
        held.answer(BrowserScreenshot{paperOf({40, 30}), GetParam().attachedFingerprint});
        ASSERT_TRUE(waitUntil([&] { return !isCapturing(); }));
    }
    fillAttachments(GetParam().otherAttachments);
    viewModel().draft().setText(QStringLiteral("Look at this"));
    captures->sendFromInputBar({});
    ASSERT_TRUE(isCapturing());
    held.answer(BrowserScreenshot{paperOf({40, 30}), GetParam().sentFingerprint});
    ASSERT_TRUE(waitUntil([&] { return !isCapturing(); }));
    ASSERT_EQ(eventsFrom("prompt").size(), 1u);
    EXPECT_EQ(eventsFrom("prompt")[0].properties.value("attached"), GetParam().attached);
}

INSTANTIATE_TEST_SUITE_P(Table, PromptFromBrowser,
    ::testing::Values(PromptPictureCase{"freshPage", std::nullopt, 0, "page", true},
        PromptPictureCase{"samePageAttached", QByteArray("page"), 0, "page", false},
        PromptPictureCase{"otherPageAttached", QByteArray("old"), 0, "page", true},
        PromptPictureCase{"fivePending", std::nullopt, 5, "page", false}),
    [](const ::testing::TestParamInfo<PromptPictureCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace vosk::runtime_captures_tests
