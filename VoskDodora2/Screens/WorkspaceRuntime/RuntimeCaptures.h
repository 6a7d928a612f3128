#pragma once

#include "Core/Browser/BrowserScreenshot.h"
#include "Core/Workspace/WorkspaceAnalytics.h"
#include "Core/WorkspaceRuntime/BrowserScreenshotRules.h"
#include "Core/WorkspaceRuntime/InputBarSend.h"

#include <QColor>
#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QWidget;

namespace vosk {

class BrowserAnnotation;
class CaptureFlashDriver;
class ChatViewModel;
class WebPageSession;
class WorkspaceState;

// The workspace's pictures of its runtime for the agent: a picture of the
// chat's page attached to the next prompt, the page annotated with strokes
// and attached, and the prompts the input bar sends with a fresh picture of
// what the person looks at. One capture flag, the state's, serialises them
// all: a capture that finds it set does nothing, and a send refused for it
// keeps the draft and its attachments. A prompt never carries more than
// five attachments. Each capture belongs to this object and clears the flag
// when it ends, picture or not; a failed picture is logged with its action
// and attaches nothing. The simulator's pictures come in through the
// services. Main thread.
class RuntimeCaptures final : public QObject {
    Q_OBJECT

public:
    using Completion = std::function<void(bool accepted)>;
    using PageCapture = std::function<QCoro::Task<std::optional<BrowserScreenshot>>(QPointer<WebPageSession> page)>;
    // The simulator's screen, with its strokes drawn over it when
    // annotated; none without a simulator session.
    using SimulatorScreenshot = std::function<QCoro::Task<std::optional<QImage>>(bool annotated)>;

    struct Services {
        // The chat's existing page, if any.
        std::function<WebPageSession*(const QString& chatID)> page;
        PageCapture capturePage;
        SimulatorScreenshot simulatorScreenshot;
        // Presents or dismisses the browser, with the reason.
        std::function<void(bool presented, const QString& reason)> setBrowserPresented;
        WorkspaceCapture analytics;
        // The strokes' colour.
        QColor ink;

        // The application's pages and captures; the browser through the workspace's own.
        static Services application();
    };

    // The state and the view model outlive this object; the flash runs on `view`.
    RuntimeCaptures(WorkspaceState& state, ChatViewModel& viewModel, Services services, QWidget* view);
    ~RuntimeCaptures() override;

    BrowserAnnotation& browserAnnotation() const { return *m_annotation; }
    // The page pictures attached from the browser, by the identity of their image.
    const std::vector<BrowserScreenshotRules::Attached>& browserScreenshots() const { return m_browserScreenshots; }
    // Its flash, for the surfaces that draw it.
    CaptureFlashDriver& flash() const { return *m_flash; }

    // The chat's existing page, if any.
    WebPageSession* page() const;
    bool canAttachBrowserScreenshot() const;
    InputBarSend::Inputs sendInputs() const;

    // The page menu's "Screenshot Webpage": the page's picture to the composer.
    void attachBrowserScreenshot();
    // The page menu's "Annotate": strokes over the page from now on.
    void startBrowserAnnotation();
    // The done button: the annotated page to the composer, or, without
    // strokes, annotation mode ends.
    void finishBrowserAnnotation();
    // The input bar's send; the completion hears once whether the chat took it.
    void sendFromInputBar(Completion completion);

signals:
    // A capture's picture was added to the chat's pending attachments.
    void pictureAttached();

private:
    class CaptureFlag;

    std::vector<qint64> pendingImageKeys() const;
    void addImageAttachment(const QImage& image);
    void reportScreenshot(const QString& source, bool attached);
    void leaveBrowserAnnotation();
    void send(std::optional<QImage> picture, Completion completion);
    Completion afterBrowserSend(Completion completion);
    Completion afterInputBarSend(Completion completion);

    QCoro::Task<> attachTask(QPointer<WebPageSession> page);
    QCoro::Task<> finishAnnotationTask(QPointer<WebPageSession> page);
    QCoro::Task<> sendFromBrowserTask(QPointer<WebPageSession> page, Completion completion);
    QCoro::Task<> sendAnnotatedPage(QPointer<WebPageSession> target, Completion after, QString action);
    QCoro::Task<> sendFromColumnTask(Completion completion);
    QCoro::Task<> sendWithSimulatorTask(Completion completion);
    QCoro::Task<std::optional<QImage>> simulatorScreenshot(bool annotated);
    QCoro::Task<std::optional<QImage>> annotatedPage(QPointer<WebPageSession> page);

    WorkspaceState& m_state;
    QPointer<ChatViewModel> m_viewModel;
    Services m_services;
    BrowserAnnotation* m_annotation;
    CaptureFlashDriver* m_flash;
    std::vector<BrowserScreenshotRules::Attached> m_browserScreenshots;
};

} // namespace vosk
