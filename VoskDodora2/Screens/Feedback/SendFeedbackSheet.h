#pragma once

#include "Core/Feedback/FeedbackRequest.h"

#include <QDialog>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QSequentialAnimationGroup;
class QStackedWidget;

namespace vosk {

class DepartingSnapshot;
class FadingLine;
class ProminentButton;
class ProminentButtonSpinner;
class RevealPart;
class VoskToolbarIconButton;

// The sheet in which a person writes to the maker. It sends the message once
// to the backend (a signed-in account is needed), then thanks the person and
// offers the community invite when the build has one. While the message is
// on its way, nothing closes the sheet and nothing can be edited. Every
// event and log line names where the sheet was opened from.
class SendFeedbackSheet final : public QDialog {
    Q_OBJECT

public:
    static inline const QString signedOutText
        = QStringLiteral("Sign in to your Tarnwick account in Accounts to send feedback.");
    static inline const QString failureText
        = QStringLiteral("Your feedback didn\u2019t send. Check your connection and try again.");
    static inline const QString noBackendText
        = QStringLiteral("Your feedback didn\u2019t send: this build of Tarnwick has no server to send it to.");
    // Once the message is sent, the form fades out rising this far, in this time.
    static constexpr double formExitRise = 16;
    static constexpr std::chrono::milliseconds formExit{280};

    struct Environment {
        // Asks the system to open an address; false when it could not.
        std::function<bool(const QUrl&)> openURL;
        // The community's invite; empty offers none.
        QUrl inviteURL;
        // What the request says about this build and computer.
        std::function<FeedbackRequest::Sender(const QString& entryPoint)> sender;

        static Environment application();
    };

    SendFeedbackSheet(QString entryPoint, QWidget* window, Environment environment = Environment::application());

    const QString& entryPoint() const { return m_entryPoint; }
    QString message() const;
    bool isSending() const { return m_isSending; }
    bool isSent() const { return m_isSent; }
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    // How many parts of the thanks are showing (0 to 3).
    int thanksRevealStep() const { return m_thanksRevealStep; }

    QPlainTextEdit* messageField() const { return m_field; }
    ProminentButton* sendButton() const { return m_sendButton; }
    VoskToolbarIconButton* closeButton() const { return m_closeButton; }
    QLabel* errorLabel() const { return m_errorLabel; }
    FadingLine* errorLine() const { return m_errorLine; }
    // The picture of the form while it leaves; none before and after.
    DepartingSnapshot* departingForm() const;
    // The invite button; none when the build has no invite.
    QWidget* inviteButton() const { return m_inviteButton; }
    RevealPart* thanksPart(int step) const;

    // The send button's action.
    void send();
    // The invite button's action.
    void joinCommunity();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeToolbar();
    QWidget* makeForm();
    QWidget* makeThanks();
    void messageChanged();
    void refreshControls();
    void showError(std::optional<QString> text);
    void sent(const QString& feedbackID, qint64 latency, qsizetype length);
    // What the sheet says of a failure, and what the analytics event calls it.
    struct FailureReason {
        QString text;
        QString analyticsReason;
    };
    static FailureReason failureReason(const std::exception& error);
    void failed(const std::exception& error, qint64 latency, qsizetype length);
    static QCoro::Task<> deliver(QPointer<SendFeedbackSheet> self, QString trimmedMessage);
    void startThanksReveal();
    void revealThanks(int step);

    QString m_entryPoint;
    Environment m_environment;
    bool m_isSending = false;
    bool m_isSent = false;
    std::optional<QString> m_errorMessage;
    int m_thanksRevealStep = 0;
    bool m_didReportClose = false;

    VoskToolbarIconButton* m_closeButton = nullptr;
    ProminentButton* m_sendButton = nullptr;
    ProminentButtonSpinner* m_sendSpinner = nullptr;
    QStackedWidget* m_pages = nullptr;
    QPlainTextEdit* m_field = nullptr;
    QLabel* m_errorLabel = nullptr;
    FadingLine* m_errorLine = nullptr;
    QPointer<DepartingSnapshot> m_departingForm;
    QWidget* m_inviteButton = nullptr;
    RevealPart* m_thanksParts[3] = {};
    QPointer<QSequentialAnimationGroup> m_reveal;
};

} // namespace vosk
