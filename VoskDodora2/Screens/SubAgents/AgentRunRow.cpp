/*
 * Shows a sub-agent run as a card and keeps it current. Signals from the run, step and browser
 * stores end in refresh(), which rewrites the card from live state plus m_stored, the ending last
 * read from the run's files. Those reads go through reload() and load() and are numbered so that a
 * late one is dropped. A click goes through tap() to the chat's browser or to a sheet, and a file
 * link picked in the sheet is held in m_pendingFileLink until sheetDismissed() opens it.
 */
#include "Screens/SubAgents/AgentRunRow.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/Browser/BrowserSessions.h"
#include "Core/ChatLookup/ChatLookup.h"
#include "Foundation/BackgroundWork.h"
#include "Foundation/TaskLauncher.h"
#include "Views/Markdown/OpenChatFileAction.h"
#include "Projects/ProjectModel.h"
#include "Storage/ChatStateStore.h"
#include "Storage/ChatStore.h"
#include "Core/SubAgentRuns/AgentRunCoordinator.h"
#include "Screens/SubAgents/AgentRunSheet.h"
#include "Core/SubAgents/AgentRunSteps.h"
#include "Core/SubAgents/AgentRunTraceUpdates.h"
#include "Core/SubAgents/AgentRunsStore.h"
#include "Screens/Transcript/AgentRunIcon.h"
#include "Screens/Transcript/OpenChatBrowserAction.h"
#include "Screens/Transcript/ThreadCardButton.h"

#include <QCoreApplication>
#include <QHBoxLayout>

namespace vosk {

AgentRunRow::Services AgentRunRow::Services::application()
{
    // The state store is looked up when a read needs it rather than kept, so a later read uses the
    // store current at that time.
    return {&AgentRunsStore::shared(), &AgentRunSteps::shared(), &AgentRunTraceUpdates::shared(),
        &BrowserSessions::shared(),
        [] { return duzudevi::ChatStateStore::current(); },
        [](const QString& agentName) -> std::optional<QString> {
            const std::optional<AgentDefinition> definition = AgentRunCoordinator::definition(agentName);
            if (!definition)
                return std::nullopt;
            return definition->symbolName;
        }};
}

AgentRunSheet* AgentRunRow::sheet() const
{
    return m_sheet;
}

AgentRunRow::AgentRunRow(duzudevi::AgentRunReference reference, QWidget* parent)
    : AgentRunRow(std::move(reference), Services::application(), parent)
{
}

// m_reference and m_services have to stay declared before m_agentSymbol, whose initialiser calls
// through both. The symbol is looked up once and later refreshes reuse it.
AgentRunRow::AgentRunRow(duzudevi::AgentRunReference reference, Services services, QWidget* parent)
    : QWidget(parent)
    , m_reference(std::move(reference))
    , m_services(std::move(services))
    , m_agentSymbol(m_services.agentSymbol(m_reference.agentName))
    , m_icon(new AgentRunIcon)
{
    m_card = new ThreadCardButton(m_icon, this);
    m_card->setTitle(m_reference.title);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_card);
    layout->addStretch(1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    m_wasRunning = isRunning();
    connect(m_card, &QAbstractButton::clicked, this, &AgentRunRow::tap);
    connect(m_services.runs, &AgentRunsStore::runningChanged, this, &AgentRunRow::runsChanged);
    connect(m_services.steps, &AgentRunSteps::currentStepsChanged, this, &AgentRunRow::refresh);
    connect(m_services.browserSessions, &BrowserSessions::sessionsChanged, this, &AgentRunRow::refresh);
    connect(m_services.browserSessions, &BrowserSessions::pageChanged, this, &AgentRunRow::refresh);
    refresh();
}

AgentRunRow::~AgentRunRow()
{
    // The sheet belongs to the window, not to the row: it goes with the row.
    delete m_sheet.data();
}

bool AgentRunRow::isRunning() const
{
    return m_services.runs->isRunning(m_reference.runThreadID);
}

QString AgentRunRow::statusLine() const
{
    return AgentRunStoredStates::statusLine(
        isRunning(), m_services.steps->currentStep(m_reference.runThreadID), m_stored);
}

bool AgentRunRow::isSheetPresented() const
{
    return m_sheet && m_sheet->isVisible();
}

// Browser sessions are looked up by chat, not by run: the run's parent thread gives the session,
// and its last actor must be this run. If one run of a chat acted last, the row of another run
// returns false even while that run is going.
bool AgentRunRow::isBrowserLive() const
{
    if (!isRunning())
        return false;
    const std::optional<duzudevi::ChatThread> run = duzudevi::ChatStore::shared().thread(m_reference.runThreadID);
    if (!run || !run->parent)
        return false;
    const std::optional<WebPageState> session = m_services.browserSessions->state(run->parent->threadID);
    if (!session || !session->lastActor || session->lastActor->threadID != m_reference.runThreadID)
        return false;
    return !session->isBlank;
}

void AgentRunRow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_hasBeenShown)
        return;
    m_hasBeenShown = true;
    reload();
}

void AgentRunRow::runsChanged()
{
    const bool running = isRunning();
    // The signal can also be about another run, and a row that was not shown yet leaves the
    // reading to showEvent().
    if (running != m_wasRunning) {
        m_wasRunning = running;
        if (m_hasBeenShown)
            reload();
    }
    refresh();
}

void AgentRunRow::reload()
{
    // If a run stops while read 4 is going, read 5 starts; when 4 returns it finds 5 here and is
    // dropped, whichever finishes first.
    const quint64 generation = ++m_loadGeneration;
    duzudevi::launchTask(this, QStringLiteral("load_agent_run_state"),
        [row = QPointer<AgentRunRow>(this), id = m_reference.runThreadID, store = m_services.stateStore(), generation] {
            return load(row, id, store, generation);
        });
}

// Static, with parameters taken by value, so they live in the coroutine while it is suspended and
// the row may be deleted meanwhile.
QCoro::Task<> AgentRunRow::load(
    QPointer<AgentRunRow> row, QString runThreadID, std::shared_ptr<duzudevi::ChatStateStore> store, quint64 generation)
{
    std::function<AgentRunStoredState()> work
        = [runThreadID, store] { return AgentRunStoredStates::load(runThreadID, *store); };
    const AgentRunStoredState stored = co_await duzudevi::runInBackground(std::move(work));
    // A newer read (the run started or stopped since) or a gone row wins.
    if (!row || row->m_loadGeneration != generation)
        co_return;
    row->m_stored = stored;
    row->refresh();
    emit row->storedLoaded();
}

void AgentRunRow::refresh()
{
    const bool running = isRunning();
    const QString status = statusLine();
    m_card->setStatusLine(status);
    m_card->setActive(running);
    m_icon->setLook(AgentRunIcon::look(m_agentSymbol, running, m_stored));
    m_card->setAccessibleName(
        m_reference.agentName + QStringLiteral(", ") + m_reference.title + QStringLiteral(", ") + status);
    m_card->setAccessibleDescription(isBrowserLive() ? tr("Opens the browser") : tr("Opens the run"));
}

void AgentRunRow::tap()
{
    // The state is checked at the click, not taken from the last refresh. Without a browser action
    // around the row the sheet opens even if the page is live.
    const std::optional<OpenChatBrowserAction> openBrowser = OpenChatBrowserAction::around(this);
    if (isBrowserLive() && openBrowser) {
        report(QStringLiteral("browser"));
        BrowserSessions& sessions = *m_services.browserSessions;
        // The source holds just for this one opening and is cleared straight after, so that a
        // later opening from elsewhere isn't counted as the row's.
        sessions.setOpeningSource(QStringLiteral("agent_run_row"));
        openBrowser->open();
        sessions.setOpeningSource(std::nullopt);
        return;
    }
    report(QStringLiteral("sheet"));
    presentSheet();
}

void AgentRunRow::report(const QString& destination) const
{
    // The values are gathered now because the queued call runs later, when the row may be gone and
    // the run's state may differ.
    const QVariantMap properties {{QStringLiteral("agent"), m_reference.agentName},
        {QStringLiteral("destination"), destination},
        {QStringLiteral("state"), isRunning() ? QStringLiteral("running") : AgentRunStoredStates::name(m_stored)}};
    const std::optional<duzudevi::ChatThread> run = duzudevi::ChatStore::shared().thread(m_reference.runThreadID);
    // Empty for an unknown run or one without a parent; the event is then sent without a project.
    const std::optional<QString> chatID = run && run->parent ? std::optional(run->parent->threadID) : std::nullopt;
    // Sent after the click returns.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [properties, chatID] {
            const auto project = chatID ? ChatLookup::project(*chatID) : nullptr;
            if (project)
                ProductAnalyticsManager::captureProject(AnalyticsEvent::agentRunOpened, *project, properties);
            else
                ProductAnalyticsManager::capture(AnalyticsEvent::agentRunOpened, properties);
        },
        Qt::QueuedConnection);
}

void AgentRunRow::presentSheet()
{
    if (m_sheet)
        return;
    const AgentRunSheet::Services services{m_services.runs, m_services.steps, m_services.traceUpdates,
                                           m_services.stateStore, {}};
    // The close callback keeps a bare this, which holds because the destructor deletes the sheet
    // before the row is gone.
    auto* sheet = new AgentRunSheet(m_reference, [this] { closeSheet(); }, services, window());
    // A link chosen in the sheet waits until the sheet has gone.
    OpenChatFileAction::place(sheet,
        OpenChatFileAction {
            QStringLiteral("run:") + m_reference.runThreadID, [row = QPointer<AgentRunRow>(this)](const QUrl& link) {
                if (!row)
                    return;
                // The link must be stored first: reject() emits finished, which runs
                // sheetDismissed() before closeSheet() returns.
                row->m_pendingFileLink = link;
                row->closeSheet();
            }});
    connect(sheet, &QDialog::finished, this, &AgentRunRow::sheetDismissed);
    m_sheet = sheet;
    sheet->open();
}

void AgentRunRow::closeSheet()
{
    if (m_sheet)
        m_sheet->reject();
}

void AgentRunRow::sheetDismissed()
{
    // This runs inside the sheet's own finished signal, so the sheet is deleted later, not here.
    if (m_sheet)
        m_sheet->deleteLater();
    m_sheet.clear();
    // Taken and emptied in one step, so the next dismissal doesn't open the same link again.
    const std::optional<QUrl> link = std::exchange(m_pendingFileLink, std::nullopt);
    if (!link)
        return;
    // Looked up from the row, since the action placed on the sheet would just store the link
    // again.
    if (const std::optional<OpenChatFileAction> openChatFile = OpenChatFileAction::around(this))
        openChatFile->open(*link);
}

} // namespace vosk
