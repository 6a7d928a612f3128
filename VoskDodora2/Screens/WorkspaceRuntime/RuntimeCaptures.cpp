/*
 * Takes pictures of the browser page or the simulator and adds them to the chat, either as pending
 * attachments or with a prompt being sent. The captures share one shape: a public method checks
 * its conditions, sets the state's capture flag and launches a coroutine, which holds a
 * CaptureFlag to clear it on every way out. After an await, the coroutines test a guarded pointer
 * to this object before touching members again. Sending starts at sendFromInputBar(), where
 * InputBarSend::step() picks the way, and ends in send(), whose completion tells whether the
 * prompt was accepted.
 */
#include "Screens/WorkspaceRuntime/RuntimeCaptures.h"

#include "Configuration/Vidiv.h"
#include "Core/Browser/BrowserAnnotation.h"
#include "Core/Browser/BrowserSessions.h"
#include "Core/Browser/WebPageSession.h"
#include "Core/ChatSession/ChatViewModel.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Foundation/TaskLauncher.h"
#include "Screens/WorkspaceRuntime/AnnotatedPicture.h"
#include "Screens/WorkspaceRuntime/CaptureFlashDriver.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <variant>

namespace vosk {
namespace {

const QString attachAction = QStringLiteral("attachBrowserScreenshot");
const QString finishAction = QStringLiteral("finishBrowserAnnotation");
const QString sendFromBrowserAction = QStringLiteral("sendPromptFromBrowser");
const QString sendFromInputBarAction = QStringLiteral("sendPromptFromInputBar");

void logFailure(const QString& message, const QString& action)
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, message, {{QStringLiteral("action"), action}});
}

// Strokes without points do not count: two strokes of 0 and 0 points give false, 0 and 3 points
// give true.
bool hasInk(const QList<SimulatorAnnotationStroke>& strokes)
{
    return std::any_of(strokes.begin(), strokes.end(),
        [](const SimulatorAnnotationStroke& stroke) { return !stroke.points.isEmpty(); });
}

// Takes the place of a missing capturePage service, since calling an empty std::function throws.
// The tasks can then await the service without a test and meet their ordinary failure path.
QCoro::Task<std::optional<BrowserScreenshot>> noPicture(QPointer<WebPageSession>)
{
    co_return std::nullopt;
}

} // namespace

// Clears the capture flag when the capture that set it ends, however it ends.
class RuntimeCaptures::CaptureFlag {
public:
    // The flag is already set when this is built: the public methods set it before launching the
    // task, so a second request arriving before the task runs sees it.
    explicit CaptureFlag(WorkspaceState& state) : m_state(&state) { }
    ~CaptureFlag()
    {
        if (m_state)
            m_state->setSimulatorScreenshotCaptureAnimating(false);
    }
    // A copy would clear the flag a second time, perhaps during a later capture.
    CaptureFlag(const CaptureFlag&) = delete;
    CaptureFlag& operator=(const CaptureFlag&) = delete;

private:
    QPointer<WorkspaceState> m_state;
};

RuntimeCaptures::Services RuntimeCaptures::Services::application()
{
    Services services;
    services.page = [](const QString& chatID) { return BrowserSessions::shared().session(chatID); };
    services.capturePage = [](QPointer<WebPageSession> page) { return BrowserScreenshot::capture(std::move(page)); };
    return services;
}

RuntimeCaptures::RuntimeCaptures(WorkspaceState& state, ChatViewModel& viewModel, Services services, QWidget* view)
    : QObject(view)
    , m_state(state)
    , m_viewModel(&viewModel)
    , m_services(std::move(services))
    , m_annotation(new BrowserAnnotation(this))
    , m_flash(new CaptureFlashDriver(state, view))
{
    if (!m_services.capturePage)
        m_services.capturePage = noPicture;
}

RuntimeCaptures::~RuntimeCaptures() = default;

WebPageSession* RuntimeCaptures::page() const
{
    return m_services.page ? m_services.page(m_state.chatID()) : nullptr;
}

std::vector<qint64> RuntimeCaptures::pendingImageKeys() const
{
    std::vector<qint64> keys;
    if (!m_viewModel)
        return keys;
    // cacheKey() stands for an image's pixel data, and plain copies of a QImage share it, so a
    // pending image can be matched with the screenshot it came from. Attachments of other kinds
    // are skipped: two images and a file give two keys.
    for (const ChatAttachment& attachment : m_viewModel->pendingAttachments())
        if (const auto* image = std::get_if<ChatAttachment::Image>(&attachment.value))
            keys.push_back(image->image.cacheKey());
    return keys;
}

bool RuntimeCaptures::canAttachBrowserScreenshot() const
{
    return m_viewModel
        && BrowserScreenshotRules::canAttach(m_state.isSimulatorScreenshotCaptureAnimating(),
            m_viewModel->isProcessing(), m_viewModel->pendingAttachments().size());
}

InputBarSend::Inputs RuntimeCaptures::sendInputs() const
{
    InputBarSend::Inputs inputs;
    inputs.front.isBrowserOverlayPresented = m_state.isBrowserOverlayPresented();
    inputs.front.showSimulator = m_state.showSimulator();
    inputs.front.hasBrowserSession = page() != nullptr;
    inputs.front.isSideBySide = m_state.isSideBySide();
    inputs.front.isBrowserComposerRevealed = m_state.isBrowserComposerRevealed();
    inputs.front.showsRuntimeColumn = m_state.showsRuntimeColumn();
    inputs.isBrowserAnnotationMode = m_state.isBrowserAnnotationMode();
    inputs.isSimulatorAnnotationMode = m_state.isSimulatorAnnotationMode();
    inputs.browserHasInk = m_annotation->hasInk();
    inputs.simulatorHasInk = hasInk(m_state.simulatorAnnotationStrokes());
    inputs.isCapturing = m_state.isSimulatorScreenshotCaptureAnimating();
    // A chat that has gone counts as idle with nothing pending; send() is what then answers false.
    inputs.isProcessing = m_viewModel && m_viewModel->isProcessing();
    inputs.pendingAttachments = m_viewModel ? m_viewModel->pendingAttachments().size() : 0;
    return inputs;
}

void RuntimeCaptures::addImageAttachment(const QImage& image)
{
    if (!m_viewModel)
        return;
    m_viewModel->addImages({image});
    emit pictureAttached();
}

void RuntimeCaptures::reportScreenshot(const QString& source, bool attached)
{
    if (m_services.analytics)
        m_services.analytics(AnalyticsEvent::browserScreenshotTaken,
            {{QStringLiteral("source"), source}, {QStringLiteral("attached"), attached}});
}

void RuntimeCaptures::leaveBrowserAnnotation()
{
    m_state.setBrowserAnnotationMode(false);
    m_annotation->setStrokes({});
}

void RuntimeCaptures::attachBrowserScreenshot()
{
    WebPageSession* session = page();
    if (!session || !canAttachBrowserScreenshot())
        return;
    m_state.setSimulatorScreenshotCaptureAnimating(true);
    m_flash->start();
    QPointer<WebPageSession> target(session);
    // The lambda is no coroutine itself: it passes the pointer by value into attachTask(), whose
    // frame then keeps it.
    duzudevi::launchTask(this, attachAction, [this, target] { return attachTask(target); });
}

QCoro::Task<> RuntimeCaptures::attachTask(QPointer<WebPageSession> target)
{
    CaptureFlag release(m_state);
    QPointer<RuntimeCaptures> self(this);
    const std::optional<BrowserScreenshot> screenshot = co_await m_services.capturePage(target);
    if (!self)
        co_return;
    if (!screenshot) {
        logFailure(QStringLiteral("Browser screenshot capture failed"), attachAction);
        co_return;
    }
    // Records whose pictures are no longer pending are dropped first, so the list does not grow
    // with each capture.
    m_browserScreenshots = BrowserScreenshotRules::stillPending(m_browserScreenshots, pendingImageKeys());
    addImageAttachment(screenshot->image);
    const std::vector<qint64> pending = pendingImageKeys();
    // Looks for the picture among the pending ones instead of assuming the chat took it. Only a
    // picture found there gets a record, which pairs its key with the page's fingerprint for the
    // decision in sendFromBrowserTask().
    const bool attached = std::find(pending.begin(), pending.end(), screenshot->image.cacheKey()) != pending.end();
    if (attached)
        m_browserScreenshots.push_back({screenshot->image.cacheKey(), screenshot->fingerprint});
    reportScreenshot(QStringLiteral("menu"), attached);
}

void RuntimeCaptures::startBrowserAnnotation()
{
    WebPageSession* session = page();
    if (!session || session->isBlank() || !canAttachBrowserScreenshot())
        return;
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    // The strokes are emptied before the mode is turned on, so whoever hears of the mode change
    // does not find ink from an earlier annotation.
    m_annotation->setStrokes({});
    m_state.setBrowserAnnotationMode(true);
}

void RuntimeCaptures::finishBrowserAnnotation()
{
    if (!m_state.isBrowserAnnotationMode() || m_state.isSimulatorScreenshotCaptureAnimating())
        return;
    WebPageSession* session = page();
    // Finishing without ink, or with the page gone, just ends the annotation and adds no picture.
    if (!m_annotation->hasInk() || !session) {
        leaveBrowserAnnotation();
        return;
    }
    // Its picture would be a sixth attachment: the strokes stay until there is room.
    if (m_viewModel && m_viewModel->pendingAttachments().size() >= BrowserScreenshotRules::mostAttachments)
        return;
    m_state.setSimulatorScreenshotCaptureAnimating(true);
    QPointer<WebPageSession> target(session);
    duzudevi::launchTask(this, finishAction, [this, target] { return finishAnnotationTask(target); });
}

QCoro::Task<std::optional<QImage>> RuntimeCaptures::annotatedPage(QPointer<WebPageSession> target)
{
    QPointer<RuntimeCaptures> self(this);
    const std::optional<BrowserScreenshot> screenshot = co_await m_services.capturePage(target);
    if (!self || !screenshot)
        co_return std::nullopt;
    // The strokes are read only after the page is captured, so ink added while waiting is
    // included. The list is a copy, which later edits do not alter while the drawing runs in the
    // background.
    const QList<SimulatorAnnotationStroke> strokes = m_annotation->strokes();
    const QImage drawn = co_await AnnotatedPicture::drawAnnotationInBackground(screenshot->image, strokes, m_services.ink);
    // No member is used after the second await, so self needs no second test here.
    co_return drawn;
}

QCoro::Task<> RuntimeCaptures::finishAnnotationTask(QPointer<WebPageSession> target)
{
    CaptureFlag release(m_state);
    QPointer<RuntimeCaptures> self(this);
    const std::optional<QImage> drawn = co_await annotatedPage(target);
    if (!self)
        co_return;
    // On failure the mode and the strokes stay as they are, so the person can try again.
    if (!drawn) {
        logFailure(QStringLiteral("Annotated browser screenshot capture failed"), finishAction);
        co_return;
    }
    addImageAttachment(*drawn);
    reportScreenshot(QStringLiteral("annotation"), true);
    if (m_state.isBrowserAnnotationMode())
        leaveBrowserAnnotation();
}

void RuntimeCaptures::sendFromInputBar(Completion completion)
{
    // The step is chosen from one snapshot of the state. The tasks run later, so
    // sendFromBrowserTask() and sendFromColumnTask() look at the annotation mode and ink again.
    // The completion may be empty, and each task gets its own copy of it.
    switch (InputBarSend::step(sendInputs())) {
    case InputBarSend::Step::refuse:
        if (completion)
            completion(false);
        return;
    case InputBarSend::Step::sendNow:
        send(std::nullopt, std::move(completion));
        return;
    case InputBarSend::Step::sendFromBrowser: {
        m_state.setSimulatorScreenshotCaptureAnimating(true);
        QPointer<WebPageSession> target(page());
        duzudevi::launchTask(this, sendFromBrowserAction,
            [this, target, completion] { return sendFromBrowserTask(target, completion); });
        return;
    }
    case InputBarSend::Step::sendAnnotatedFromColumn:
        m_state.setSimulatorScreenshotCaptureAnimating(true);
        duzudevi::launchTask(this, sendFromInputBarAction, [this, completion] { return sendFromColumnTask(completion); });
        return;
    case InputBarSend::Step::sendWithSimulatorScreenshot:
        m_state.setSimulatorScreenshotCaptureAnimating(true);
        duzudevi::launchTask(this, sendFromInputBarAction,
            [this, completion] { return sendWithSimulatorTask(completion); });
        return;
    }
}

// The chat's draft and pending attachments, with the picture if any. A
// prompt never carries a sixth attachment: a picture without room stays out.
void RuntimeCaptures::send(std::optional<QImage> picture, Completion completion)
{
    if (!m_viewModel) {
        if (completion)
            completion(false);
        return;
    }
    // This list holds just the extra picture; the pending attachments are counted for room but not
    // added here. If the limit were 3, the picture would go along with 2 pending and stay out with
    // 3.
    std::vector<ChatAttachment> attachments;
    if (picture && m_viewModel->pendingAttachments().size() < BrowserScreenshotRules::mostAttachments)
        attachments.push_back(ChatAttachment::image(*picture));
    m_viewModel->sendPrompt(std::nullopt, std::move(attachments), PromptOrigin::projectChat, std::move(completion));
}

// Wraps the completion so that an accepted prompt also clears the screenshot records and closes
// the browser over the chat; a refused one leaves both alone. The result is callable even when the
// given completion is empty, so the tasks can call after(false) without a test.
RuntimeCaptures::Completion RuntimeCaptures::afterBrowserSend(Completion completion)
{
    QPointer<RuntimeCaptures> self(this);
    return [self, completion = std::move(completion)](bool accepted) {
        if (completion)
            completion(accepted);
        // self is tested after the caller's completion has run, since that call may destroy this
        // object.
        if (!accepted || !self)
            return;
        self->m_browserScreenshots.clear();
        if (self->m_services.setBrowserPresented)
            self->m_services.setBrowserPresented(false, QStringLiteral("turn_started"));
    };
}

// Unlike afterBrowserSend(), this leaves the browser presented and only ends the page's
// annotation. It waits for acceptance, so a refused prompt keeps its strokes.
RuntimeCaptures::Completion RuntimeCaptures::afterInputBarSend(Completion completion)
{
    QPointer<RuntimeCaptures> self(this);
    return [self, completion = std::move(completion)](bool accepted) {
        if (completion)
            completion(accepted);
        if (accepted && self && self->m_state.isBrowserAnnotationMode())
            self->leaveBrowserAnnotation();
    };
}

// The page with the person's strokes burnt in goes with the prompt; a failed
// picture is logged under the sending action and the prompt goes without.
QCoro::Task<> RuntimeCaptures::sendAnnotatedPage(QPointer<WebPageSession> target, Completion after, QString action)
{
    QPointer<RuntimeCaptures> self(this);
    const std::optional<QImage> drawn = co_await annotatedPage(target);
    // The captures went away while the picture was being made: nothing can be sent, but the caller
    // still gets its answer.
    if (!self) {
        after(false);
        co_return;
    }
    if (drawn)
        reportScreenshot(QStringLiteral("prompt_annotation"), true);
    else
        logFailure(QStringLiteral("Annotated browser screenshot capture failed before send"), action);
    send(drawn, after);
}

QCoro::Task<> RuntimeCaptures::sendFromBrowserTask(QPointer<WebPageSession> target, Completion completion)
{
    CaptureFlag release(m_state);
    QPointer<RuntimeCaptures> self(this);
    const Completion after = afterBrowserSend(std::move(completion));
    // With ink the annotated page is sent without comparing fingerprints; the comparison below is
    // for plain pictures only.
    if (m_state.isBrowserAnnotationMode() && m_annotation->hasInk()) {
        co_await sendAnnotatedPage(target, after, sendFromBrowserAction);
        co_return;
    }
    const std::optional<BrowserScreenshot> screenshot = co_await m_services.capturePage(target);
    if (!self) {
        after(false);
        co_return;
    }
    if (!screenshot) {
        // A blank page without a picture is no failure worth logging. In either case the prompt
        // still goes, without a picture.
        if (target && !target->isBlank())
            logFailure(QStringLiteral("Browser screenshot capture failed before send"), sendFromBrowserAction);
        send(std::nullopt, after);
        co_return;
    }
    // promptPicture() decides from the new fingerprint, these records and the number of pending
    // attachments. Filtering comes first, so a screenshot the prompt no longer holds has no say.
    const std::vector<BrowserScreenshotRules::Attached> stillPending =
        BrowserScreenshotRules::stillPending(m_browserScreenshots, pendingImageKeys());
    const std::size_t pending = m_viewModel ? m_viewModel->pendingAttachments().size() : 0;
    const bool attaches = BrowserScreenshotRules::promptPicture(screenshot->fingerprint, stillPending, pending)
        == BrowserScreenshotRules::PromptPicture::attach;
    reportScreenshot(QStringLiteral("prompt"), attaches);
    send(attaches ? std::optional<QImage>(screenshot->image) : std::nullopt, after);
}

QCoro::Task<> RuntimeCaptures::sendFromColumnTask(Completion completion)
{
    CaptureFlag release(m_state);
    QPointer<RuntimeCaptures> self(this);
    const Completion after = afterInputBarSend(std::move(completion));
    QPointer<WebPageSession> target(page());
    // The page's ink comes before the simulator's: when both are annotated, only the page's
    // picture is sent.
    if (m_state.isBrowserAnnotationMode() && m_annotation->hasInk() && target) {
        co_await sendAnnotatedPage(target, after, sendFromInputBarAction);
        co_return;
    }
    if (m_state.isSimulatorAnnotationMode() && hasInk(m_state.simulatorAnnotationStrokes())) {
        const std::optional<QImage> image = co_await simulatorScreenshot(true);
        if (!self) {
            after(false);
            co_return;
        }
        if (!image)
            logFailure(QStringLiteral("Simulator screenshot capture failed before send"), sendFromInputBarAction);
        send(image, after);
        co_return;
    }
    send(std::nullopt, after);
}

QCoro::Task<> RuntimeCaptures::sendWithSimulatorTask(Completion completion)
{
    CaptureFlag release(m_state);
    QPointer<RuntimeCaptures> self(this);
    // Read before the await, so the same answer governs the strokes in the picture and the
    // clearing below, even if the mode changes meanwhile.
    const bool annotated = m_state.isSimulatorAnnotationMode();
    const std::optional<QImage> image = co_await simulatorScreenshot(annotated);
    if (!self) {
        if (completion)
            completion(false);
        co_return;
    }
    if (!image)
        logFailure(QStringLiteral("Simulator screenshot capture failed before send"), sendFromInputBarAction);
    send(image, std::move(completion));
    if (annotated) {
        m_state.setSimulatorAnnotationMode(false);
        m_state.setSimulatorAnnotationStrokes({});
    }
}

QCoro::Task<std::optional<QImage>> RuntimeCaptures::simulatorScreenshot(bool annotated)
{
    // Without the service there is no picture; the calling tasks log that and send the prompt
    // anyway.
    if (!m_services.simulatorScreenshot)
        co_return std::nullopt;
    co_return co_await m_services.simulatorScreenshot(annotated);
}

} // namespace vosk
