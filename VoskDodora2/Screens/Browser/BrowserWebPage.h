#pragma once

#include <QString>
#include <QVariant>
#include <QWebEnginePage>

#include <functional>

namespace vosk {

// The engine page of one browser session: a link the page follows in its
// main frame is loaded afresh as a top-level load, pop-ups open in the same
// page, permissions are denied and certificate errors are final. Page
// dialogs are answered for the agent while it acts (with a note in the
// console) and shown to the person otherwise. It hands the console capture's
// posts, which come marked in the console, to onCapturedMessage.
class BrowserWebPage final : public QWebEnginePage {
    Q_OBJECT

public:
    enum class DialogKind { alert, confirm, prompt };
    // Shows a dialog to the person; true when they accepted it, with their
    // text in *answer for a prompt.
    using DialogPresenter
        = std::function<bool(DialogKind kind, const QString& message, const QString& defaultText, QString* answer)>;

    BrowserWebPage(QWebEngineProfile* profile, QString consoleMarker, QObject* parent = nullptr);

    void setAnswersDialogs(bool answers) { m_answersDialogs = answers; }
    // Replaces the engine's own dialogs (tests answer them).
    void setDialogPresenter(DialogPresenter presenter) { m_presenter = std::move(presenter); }
    // Asked for each frame's redirect before the engine follows it.
    void setRedirectRefusal(std::function<bool(const QUrl& target, bool isMainFrame)> refuses)
    {
        m_refusesRedirect = std::move(refuses);
    }
    void setOnCapturedMessage(std::function<void(const QVariant&)> callback)
    {
        m_onCapturedMessage = std::move(callback);
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& message, const QString& defaultValue,
        QString* result) override;
    void javaScriptConsoleMessage(
        JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber, const QString& sourceID) override;

private:
    void noteAnsweredDialog(const QString& what, const QString& message);
    void denyEverything();

    QString m_consoleMarker;
    bool m_answersDialogs = false;
    DialogPresenter m_presenter;
    std::function<void(const QVariant&)> m_onCapturedMessage;
    std::function<bool(const QUrl&, bool)> m_refusesRedirect;
};

} // namespace vosk
