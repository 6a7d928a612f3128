/*
 * Turns a tapped link into something on screen, in stages: open() starts a coroutine, run()
 * resolves and checks the link, and settle() or fail() shows the outcome. A cancellation token
 * ties each run to the tap that started it, so a run that has been overtaken ends without touching
 * the view. Folders go through showInFiles() and the rest to the host's column or presentSheet().
 * A sheet can hand its file back through m_fileForFiles, which sheetGone() picks up once the sheet
 * has finished. Sheets and alerts are parented to the window, so they are held by QPointer and
 * taken down by hand.
 */
#include "Screens/ChatFileLinks/ChatFileLinkNavigation.h"

#include "Screens/Artifacts/ArtifactsSheet.h"
#include "Core/Artifacts/AppChatPlaces.h"
#include "Screens/ChatFileLinks/ChatFileSheet.h"
#include "Core/ChatFileLinks/ChatFileLink.h"
#include "Core/ChatFileLinks/ChatFileLinkFailure.h"
#include "Core/ChatLookup/ChatLookup.h"
#include "Configuration/Vidiv.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/PlainMessageBox.h"
#include "Foundation/EventLoopResumption.h"
#include "Foundation/TaskLauncher.h"
#include "Foundation/UserFacingError.h"
#include "Views/Markdown/OpenChatFileAction.h"
#include "Screens/ProjectSettings/ProjectSettingsSheet.h"
#include "Projects/ProjectsManager.h"
#include "Screens/ProjectFiles/ProjectFileLinkDestination.h"
#include "Storage/ChatStore.h"

#include <QHideEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace vosk {
namespace {

// The file a destination opens: the target's, or the artifact's.
QString fileOf(const ChatFileDestination& destination)
{
    if (const auto* target = std::get_if<ChatFileTarget>(&destination))
        return target->url;
    return std::get<ArtifactFileLink>(destination).item.fileURL;
}

// The link's path stays out of the log: it is the agent's text.
void logRefusal(const QString& chatID, const QString& code)
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, QStringLiteral("A chat file link was not opened"),
                                   {{QStringLiteral("action"), QStringLiteral("open_chat_file")},
                                    {QStringLiteral("chat_id"), chatID},
                                    {QStringLiteral("error"), code}});
}

} // namespace

// Leaves artifacts and router unset: makeArtifactSheet() then falls back to the application's
// artifact services and passes a null router on.
ChatFileLinkNavigation::Services ChatFileLinkNavigation::Services::application()
{
    Services services;
    services.chats = &duzudevi::ChatStore::shared();
    services.places = appChatPlaces();
    services.chatProject = ChatLookup::project;
    // The manager is looked up at each call rather than captured, so having no manager at that
    // moment gives a null project.
    services.project = [](const QString& projectID) -> std::shared_ptr<duzudevi::ProjectModel> {
        duzudevi::ProjectsManager* manager = ChatLookup::projectsManager();
        return manager ? manager->project(projectID) : nullptr;
    };
    return services;
}

// The prefix keeps a file and an artifact apart even if the rest of their identity reads the same,
// and presentSheet() relies on that to tell whether the sheet is already up.
QString ChatFileLinkNavigation::OpenedSheet::id() const
{
    if (const auto* target = std::get_if<ChatFileTarget>(&destination))
        return QStringLiteral("file:") + target->url;
    return QStringLiteral("artifact:") + std::get<ArtifactFileLink>(destination).item.id();
}

ChatFileLinkNavigation::ChatFileLinkNavigation(QString chatID, QWidget* content, Services services, Host host,
                                               std::optional<ChatFileTarget> filesRequest, QWidget* parent)
    : QWidget(parent)
    , m_chatID(std::move(chatID))
    , m_content(content)
    , m_services(std::move(services))
    , m_host(std::move(host))
    , m_filesRequest(std::move(filesRequest))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_content)
        layout->addWidget(m_content);
    // The closure guards the view with a QPointer, so a copy of the action called after the view
    // is gone does nothing.
    auto open = [view = QPointer<ChatFileLinkNavigation>(this)](const QUrl& link) {
        if (view)
            view->open(link);
    };
    OpenChatFileAction::place(this, OpenChatFileAction{m_chatID, std::move(open)});
}

ChatFileLinkNavigation::~ChatFileLinkNavigation()
{
    cancelOpen();
    // A sheet or an alert still shown belongs to the window, not to this view.
    if (m_sheet) {
        // Disconnecting comes before close(), whose finished signal would otherwise run
        // sheetGone() on a view being destroyed and could push a page from there.
        m_sheet->disconnect(this);
        m_sheet->close();
        m_sheet->deleteLater();
    }
    if (m_alert) {
        m_alert->disconnect(this);
        m_alert->deleteLater();
    }
}

// The view and the coroutine hold copies of one token: cancelling through m_openToken is what
// run() sees in its own copy.
void ChatFileLinkNavigation::open(const QUrl& link)
{
    cancelOpen();
    duzudevi::CancellationToken token;
    m_openToken = token;
    m_isOpening = true;
    duzudevi::launchTask(this, QStringLiteral("open_chat_file"),
                         [view = QPointer<ChatFileLinkNavigation>(this), link, token] { return run(view, link, token); });
}

void ChatFileLinkNavigation::cancelOpen()
{
    if (m_openToken)
        m_openToken->cancel();
    m_openToken.reset();
    m_isOpening = false;
}

void ChatFileLinkNavigation::hideEvent(QHideEvent* event)
{
    // A window minimised is still there; a view taken away is not.
    if (!event->spontaneous())
        cancelOpen();
    QWidget::hideEvent(event);
}

// Static, with its arguments by value, because the coroutine can outlive the view. After each
// co_await the view and the token have to be checked again before any member is used.
QCoro::Task<> ChatFileLinkNavigation::run(QPointer<ChatFileLinkNavigation> view, QUrl link,
                                          duzudevi::CancellationToken token)
{
    // The open runs from the next turn of the event loop, never inside the
    // tap: a link refused at once must not beat a later tap of the same turn.
    co_await duzudevi::laterEventLoopTurn();
    if (!view || token.isCancelled())
        co_return;
    const ChatFileLink::Services services{view->m_services.chats, view->m_services.places};
    // Copied out now, since the view may be deleted while the link is being resolved.
    const QString chatID = view->m_chatID;
    std::optional<ChatFileDestination> destination;
    QString failure;
    QString code;
    try {
        destination = co_await ChatFileLink::destination(link, chatID, services);
    } catch (const duzudevi::UserFacingError& error) {
        failure = error.message();
        code = error.code();
    } catch (const std::exception& error) {
        failure = duzudevi::UserFacingError::descriptionOf(error);
        code = QStringLiteral("unknown");
    }
    // An overtaken run returns before it touches m_isOpening, which by now may speak for a newer
    // open.
    if (!view || token.isCancelled())
        co_return;
    // Cleared before anything is shown, so that whoever hears openSettled finds isOpening() false.
    view->m_isOpening = false;
    // The destination is empty just when one of the catches above ran, so failure and code are
    // filled in here.
    if (!destination) {
        logRefusal(chatID, code);
        view->fail(failure);
        co_return;
    }
    // The resolver's own check is not the last word: the file must lie in
    // the chat's folders as the chat sees them now.
    if (!view->m_services.places.scope(chatID).contains(fileOf(*destination))) {
        const ChatFileLink::Failure outside(ChatFileLink::Failure::Kind::outsideScope);
        logRefusal(chatID, outside.code());
        view->fail(outside.message());
        co_return;
    }
    view->settle(*destination);
}

void ChatFileLinkNavigation::settle(const ChatFileDestination& destination)
{
    if (const auto* target = std::get_if<ChatFileTarget>(&destination); target && target->isDirectory) {
        // A folder never reaches the host's column or a sheet; it goes straight to Files.
        showInFiles(*target);
    } else if (!m_host.openInColumn || !m_host.openInColumn(destination)) {
        // Reached when the host has no column or its openInColumn returned false; the host is
        // asked first, and a true answer means no sheet.
        presentSheet({destination});
    }
    emit openSettled();
}

void ChatFileLinkNavigation::fail(const QString& message)
{
    m_errorMessage = message;
    // A failure that comes while the alert is still up changes that box's text instead of stacking
    // a second one.
    if (!m_alert) {
        m_alert = new QMessageBox(window());
        m_alert->setWindowModality(Qt::WindowModal);
        m_alert->setWindowTitle(alertTitle);
        m_alert->setIcon(QMessageBox::NoIcon);
        m_alert->setTextFormat(Qt::PlainText);
        m_alert->addButton(tr("OK"), QMessageBox::RejectRole);
        connect(m_alert, &QDialog::finished, this, [this] {
            m_errorMessage.reset();
            if (m_alert)
                m_alert->deleteLater();
        });
    }
    // The title stays in the window's title and leads the text, as the
    // desktop's message boxes show no title of their own inside.
    m_alert->setText(alertTitle);
    setPlainInformativeText(m_alert, message);
    m_alert->open();
    emit openSettled();
}

// With no request held, asking for A stores it, copies it, resets the member, signals none and
// then shows A. A host that echoes the none back gets the early return, and asking for A again
// works. An A given to the constructor is different: setting A again is equal and ignored until
// another value has been set.
void ChatFileLinkNavigation::setFilesRequest(std::optional<ChatFileTarget> request)
{
    if (request == m_filesRequest)
        return;
    m_filesRequest = std::move(request);
    if (!m_filesRequest)
        return;
    const ChatFileTarget target = *m_filesRequest;
    // Back to none at once, so that the same target can be asked for again.
    m_filesRequest.reset();
    emit filesRequestChanged(m_filesRequest);
    showInFiles(target);
}

std::optional<ChatFileTarget> ChatFileLinkNavigation::openedFile() const
{
    // Going back takes the page off the stack.
    NavigationStack* stack = NavigationStack::of(this);
    // The page object may still exist after it has left the stack, so a live pointer alone does
    // not prove the file is open.
    if (!m_openedFilePage || !stack || !stack->pushedPages().contains(m_openedFilePage.data()))
        return std::nullopt;
    return m_openedFilePage->target();
}

void ChatFileLinkNavigation::showInFiles(const ChatFileTarget& target)
{
    // Files is brought forward even when no stack surrounds this view; only the push needs one.
    if (m_host.showFiles)
        m_host.showFiles();
    NavigationStack* stack = NavigationStack::of(this);
    if (!stack)
        return;
    // One file at a time: a new one takes the place of the one pushed.
    if (m_openedFilePage) {
        const auto index = stack->pushedPages().indexOf(m_openedFilePage.data());
        // A page the person already went back from has index -1, and then nothing is popped.
        if (index >= 0)
            stack->popTo(int(index));
    }
    m_openedFilePage = new ProjectFileLinkDestination(target, m_chatID);
    stack->push(m_openedFilePage);
}

void ChatFileLinkNavigation::presentSheet(OpenedSheet sheet)
{
    // A second tap on the same link keeps the sheet as it stands, with whatever the person has
    // done in it.
    if (m_sheet && m_openedSheet && m_openedSheet->id() == sheet.id())
        return;
    if (m_sheet) {
        // Replaced, not dismissed by the person: nothing follows its going.
        QDialog* old = m_sheet;
        // Cut off before close(), so that sheetGone() does not run for the old sheet and clear the
        // state meant for the new one.
        old->disconnect(this);
        old->close();
        old->deleteLater();
        // A file the old sheet asked to show must not be pushed when the new sheet closes.
        m_fileForFiles.reset();
    }
    m_openedSheet = std::move(sheet);
    m_sheet = makeSheet(*m_openedSheet);
    connect(m_sheet, &QDialog::finished, this, [this, shown = m_sheet.data()] { sheetGone(shown); });
    m_sheet->open();
}

// Needs both a known project for the chat and a file inside the project's folder; without a
// chatProject function the answer is no.
bool ChatFileLinkNavigation::offersOpenInFiles(const ChatFileTarget& target) const
{
    if (!m_services.chatProject || !m_services.chatProject(m_chatID))
        return false;
    return m_services.places.scope(m_chatID).isInProjectFolder(target.url);
}

QDialog* ChatFileLinkNavigation::makeSheet(const OpenedSheet& sheet)
{
    if (const auto* target = std::get_if<ChatFileTarget>(&sheet.destination)) {
        std::function<void()> openInFiles;
        if (offersOpenInFiles(*target)) {
            // Captures its own copy of the target, because m_openedSheet, where the reference
            // points, is reset while the sheet closes.
            openInFiles = [view = QPointer<ChatFileLinkNavigation>(this), target = *target] {
                if (!view || !view->m_sheet)
                    return;
                // Has to be set before close(), which emits finished at once and so runs
                // sheetGone(), where the file is read.
                view->m_fileForFiles = target;
                view->m_sheet->close();
            };
        }
        return new ChatFileSheet(*target, std::move(openInFiles), window());
    }
    return makeArtifactSheet(std::get<ArtifactFileLink>(sheet.destination));
}

QDialog* ChatFileLinkNavigation::makeArtifactSheet(const ArtifactFileLink& link)
{
    const ArtifactsView::Services artifacts = m_services.artifacts ? *m_services.artifacts : ArtifactsView::Services::app();
    if (link.projectID && m_services.project) {
        // A project that is no longer known gives null and falls through to the sheet of all
        // artifacts below.
        if (std::shared_ptr<duzudevi::ProjectModel> project = m_services.project(*link.projectID)) {
            std::vector<ProjectSettingsDestination> path{ProjectSettingsDestination::artifacts(),
                                                         ProjectSettingsDestination::artifact(link.item)};
            return new ProjectSettingsSheet(std::move(project), {}, std::move(path), window(), m_services.router, artifacts);
        }
    }
    return new ArtifactsSheet(link.item, window(), m_services.router, artifacts);
}

void ChatFileLinkNavigation::sheetGone(QDialog* sheet)
{
    // Only the current sheet may clear the state; a late signal from another one is ignored.
    if (sheet != m_sheet)
        return;
    m_sheet = nullptr;
    m_openedSheet.reset();
    sheet->deleteLater();
    if (!m_fileForFiles)
        return;
    // All sheet state, this request included, is cleared before showInFiles() calls into the host,
    // so a link opened from there starts from a clean slate.
    const ChatFileTarget target = *m_fileForFiles;
    m_fileForFiles.reset();
    showInFiles(target);
}

} // namespace vosk
