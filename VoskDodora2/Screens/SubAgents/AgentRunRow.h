#pragma once

#include "Conversation/AgentRunReference.h"
#include "Screens/Transcript/AgentRunStoredState.h"

#include <QCoroTask>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace duzudevi {
class ChatStateStore;
}

namespace vosk {

class AgentRunIcon;
class AgentRunSheet;
class AgentRunSteps;
class AgentRunTraceUpdates;
class AgentRunsStore;
class BrowserSessions;
class ThreadCardButton;

// The transcript row of a sub-agent run: a card with the sub-agent's symbol,
// the run's title and a status line (the live step while it runs, how it
// ended once it stopped). A click opens the chat's browser while the run
// itself drives the chat's page, otherwise the run's sheet. How the run
// ended is read from its files off the GUI thread, when the row is first
// shown and whenever the run starts or stops; a result arriving after the
// row is gone is dropped.
class AgentRunRow : public QWidget {
    Q_OBJECT

public:
    struct Services {
        AgentRunsStore* runs;
        AgentRunSteps* steps;
        AgentRunTraceUpdates* traceUpdates;
        BrowserSessions* browserSessions;
        // The store the run's files are read through.
        std::function<std::shared_ptr<duzudevi::ChatStateStore>()> stateStore;
        // The system symbol of the sub-agent of that name; none for an unknown one.
        std::function<std::optional<QString>(const QString& agentName)> agentSymbol;

        // The application's stores, the configured chats folder and the packs'
        // sub-agents.
        static Services application();
    };

    explicit AgentRunRow(duzudevi::AgentRunReference reference, QWidget* parent = nullptr);
    AgentRunRow(duzudevi::AgentRunReference reference, Services services, QWidget* parent = nullptr);
    ~AgentRunRow() override;

    const duzudevi::AgentRunReference& reference() const { return m_reference; }
    bool isRunning() const;
    AgentRunStoredState stored() const { return m_stored; }
    QString statusLine() const;
    // Whether a click opens the browser: the run runs, and it was the last to
    // act on its chat's page, which shows something.
    bool isBrowserLive() const;
    bool isSheetPresented() const;
    AgentRunSheet* sheet() const;
    const std::optional<QUrl>& pendingFileLink() const { return m_pendingFileLink; }

    ThreadCardButton* card() const { return m_card; }
    AgentRunIcon* icon() const { return m_icon; }

    // What a click on the card does.
    void tap();

signals:
    // The state read from the run's files was applied.
    void storedLoaded();

protected:
    void showEvent(QShowEvent* event) override;

private:
    static QCoro::Task<> load(QPointer<AgentRunRow> row, QString runThreadID,
        std::shared_ptr<duzudevi::ChatStateStore> store, quint64 generation);
    void reload();
    void refresh();
    void runsChanged();
    void report(const QString& destination) const;
    void presentSheet();
    void closeSheet();
    void sheetDismissed();

    duzudevi::AgentRunReference m_reference;
    Services m_services;
    std::optional<QString> m_agentSymbol;
    ThreadCardButton* m_card;
    AgentRunIcon* m_icon;
    QPointer<AgentRunSheet> m_sheet;
    std::optional<QUrl> m_pendingFileLink;
    AgentRunStoredState m_stored = AgentRunStoredState::unknown;
    bool m_hasBeenShown = false;
    bool m_wasRunning = false;
    quint64 m_loadGeneration = 0;
};

} // namespace vosk
