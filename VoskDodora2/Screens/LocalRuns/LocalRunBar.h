#pragma once

#include "Screens/LocalRuns/LocalRunBarContent.h"
#include "Screens/Transcript/LineLimitedText.h"
#include "Views/Controls/ProminentButton.h"

#include <QAbstractButton>
#include <QFrame>

#include <functional>
#include <optional>

class QLabel;

namespace vosk {

class LocalRunBarIcon;
class LocalRuns;

// A chat's Run bar, a floating glass panel: what the person's run is doing
// and the next step. While a run starts or downloads the iOS simulator it
// offers Stop; while it waits for this computer's setup, "Not Now" and the
// setup action; when it failed, "Not Now" and "Ask Agent to Fix". Where
// iOS apps cannot run here at all it offers "Run Remotely" while its owner
// says a remote run is available, and else says what one lacks. Hidden
// while the chat has no bar. Main thread only.
class LocalRunBar final : public QFrame {
    Q_OBJECT

public:
    static constexpr int maximumWidth = 680;

    // Sends the message to the chat's agent.
    using AskAgent = std::function<void(const QString& message)>;
    // Stops the run the bar is about, given the bar's run key.
    using Stop = std::function<void(const QString& key)>;
    // Does what sets this computer up for the problem.
    using FixSetup = std::function<void(const XcodeProblem& problem)>;

    // Each may be empty; without Stop the bar stops the starting run of its
    // key in the registry.
    struct Actions {
        AskAgent askAgent = {};
        Stop stop = {};
        FixSetup fixSetup = {};
    };

    LocalRunBar(LocalRuns& runs, QString chatID, Actions actions, QWidget* parent = nullptr);

    // Whether "Run Remotely" is offered where the app cannot run here, or
    // what the bar says a remote run lacks.
    void setRemoteRunOffer(RemoteRunOffer offer);

    const LocalRunBarContent& content() const { return m_content; }
    QLabel* titleLabel() const { return m_title; }
    LineLimitedText* detailLabel() const { return m_detail; }
    LocalRunBarIcon* icon() const { return m_icon; }
    QAbstractButton* stopButton() const { return m_stop; }
    QAbstractButton* dismissButton() const { return m_dismiss; }
    ProminentButton* setupButton() const { return m_setup; }
    ProminentButton* askAgentButton() const { return m_askAgent; }
    ProminentButton* runRemotelyButton() const { return m_runRemotely; }
    // The title over the detail, which fade in together when they change.
    QWidget* textColumn() const { return m_texts; }
    // The row of "Not Now" and the primary action, under the texts.
    QWidget* secondRow() const { return m_secondRow; }

signals:
    // "Run Remotely" was pressed.
    void runRemotelyRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showBar();
    void showTexts();
    void showButtons();
    void showSecondRow(bool shown);
    void stop();
    void askAgent();
    void fixSetup();
    void dismiss();

    LocalRuns& m_runs;
    const QString m_chatID;
    Actions m_actions;
    RemoteRunOffer m_remoteRun = RemoteRunOffer::needsSignIn;
    QString m_key;
    std::optional<XcodeProblem> m_problem;
    LocalRunBarContent m_content;
    LocalRunBarIcon* m_icon = nullptr;
    QWidget* m_texts = nullptr;
    QLabel* m_title = nullptr;
    LineLimitedText* m_detail = nullptr;
    QAbstractButton* m_stop = nullptr;
    QWidget* m_secondRow = nullptr;
    QAbstractButton* m_dismiss = nullptr;
    ProminentButton* m_setup = nullptr;
    ProminentButton* m_askAgent = nullptr;
    ProminentButton* m_runRemotely = nullptr;
};

} // namespace vosk
