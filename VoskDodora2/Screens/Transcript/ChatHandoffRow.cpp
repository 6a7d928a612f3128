#include "Screens/Transcript/ChatHandoffRow.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/DeepLinks/DeepLinkRouter.h"
#include "Core/RunningChats/RunningChats.h"
#include "Screens/HostWindow/HostWindow.h"
#include "Core/ChatLookup/ChatLookup.h"
#include "Core/ChatSession/UnreadChatsStore.h"
#include "Configuration/DuzudEviConstants.h"
#include "Views/Controls/ProjectIcon/ProjectIcon.h"
#include "Core/ProjectIcons/ProjectIconStore.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ChatStore.h"
#include "Views/Style/ContinuousRoundedRect.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"
#include "Screens/Transcript/ChatUnreadMark.h"
#include "Screens/Transcript/RunningChatIndicator.h"
#include "Screens/Transcript/ThreadCardButton.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>

namespace vosk {
namespace {

constexpr int tileSide = 32;
constexpr int tileCornerRadius = 8;
// The quaternary fill of a hierarchical style: the text colour, faint.
constexpr double placeholderFillOpacity = 0.08;

// The tile of a project the app no longer knows: a faint rounded square with a
// folder.
class ProjectPlaceholderTile final : public QWidget {
public:
    ProjectPlaceholderTile() { setFixedSize(tileSide, tileSide); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = palette().color(QPalette::WindowText);
        fill.setAlphaF(static_cast<float>(placeholderFillOpacity));
        painter.fillPath(ContinuousRoundedRect::path(QRectF(rect()), tileCornerRadius), fill);
        const int glyph = QFontMetrics(TextStyles::font(TextStyle::Footnote)).height();
        const QRect symbol((tileSide - glyph) / 2, (tileSide - glyph) / 2, glyph, glyph);
        SystemSymbols::icon(QStringLiteral("folder"), standardColor(StandardColor::secondary, palette()))
            .paint(&painter, symbol);
    }
};

} // namespace

ChatHandoffRow::Services ChatHandoffRow::Services::application()
{
    return {&RunningChats::shared(), &UnreadChatsStore::shared(), &DeepLinkRouter::shared(),
        &ProjectIconStore::shared(), [](const Mark& mark) -> QWidget* {
            if (mark.kind == Mark::Kind::running)
                return new RunningChatIndicator;
            if (mark.kind == Mark::Kind::unread && mark.outcome)
                return new ChatUnreadMark(*mark.outcome);
            return nullptr;
        }};
}

QString ChatHandoffRow::statusLine(const std::optional<QString>& targetTitle, bool isTargetRunning)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("ChatHandoffRow", text); };
    if (!targetTitle)
        return tr("That chat was deleted");
    if (*targetTitle == duzudevi::DuzudEviConstants::defaultChatTitle)
        return isTargetRunning ? tr("Starting...") : tr("A new chat");
    return *targetTitle;
}

ChatHandoffRow::Mark ChatHandoffRow::markFor(bool isTargetRunning, const std::optional<TurnOutcome>& unread)
{
    if (isTargetRunning)
        return {Mark::Kind::running, std::nullopt};
    if (unread)
        return {Mark::Kind::unread, unread};
    return {};
}

ChatHandoffRow::ChatHandoffRow(duzudevi::ChatHandoffReference reference, QWidget* parent)
    : ChatHandoffRow(std::move(reference), Services::application(), parent)
{
}

ChatHandoffRow::ChatHandoffRow(duzudevi::ChatHandoffReference reference, Services services, QWidget* parent)
    : QWidget(parent)
    , m_reference(std::move(reference))
    , m_services(std::move(services))
    , m_card(new ThreadCardButton(new ProjectPlaceholderTile, this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_card);
    layout->addStretch(1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    connect(m_card, &QAbstractButton::clicked, this, &ChatHandoffRow::tap);
    connect(&duzudevi::ChatStore::shared(), &duzudevi::ChatStore::threadsChanged, this, &ChatHandoffRow::refresh);
    connect(m_services.sessions, &RunningChats::runningChatIDsChanged, this, &ChatHandoffRow::refresh);
    connect(m_services.unreadChats, &UnreadChatsStore::unseenChatsChanged, this, &ChatHandoffRow::refresh);
    connect(m_services.unreadChats, &UnreadChatsStore::pausedChatsChanged, this, &ChatHandoffRow::refresh);
    if (duzudevi::ProjectsManager* projects = ChatLookup::projectsManager())
        connect(projects, &duzudevi::ProjectsManager::projectsChanged, this, &ChatHandoffRow::refresh);
    refresh();
}

ChatHandoffRow::~ChatHandoffRow() = default;

bool ChatHandoffRow::isTargetRunning() const
{
    return m_services.sessions->isRunning(m_reference.chatID);
}

bool ChatHandoffRow::targetExists() const
{
    return duzudevi::ChatStore::shared().thread(m_reference.chatID).has_value();
}

std::shared_ptr<duzudevi::ProjectModel> ChatHandoffRow::findProject() const
{
    const duzudevi::ProjectsManager* projects = ChatLookup::projectsManager();
    return projects ? projects->project(m_reference.projectID) : nullptr;
}

QString ChatHandoffRow::shownProjectName() const
{
    const auto project = findProject();
    return project ? project->name() : m_reference.projectName;
}

QString ChatHandoffRow::statusLine() const
{
    const std::optional<duzudevi::ChatThread> target = duzudevi::ChatStore::shared().thread(m_reference.chatID);
    return statusLine(target ? std::optional(target->title) : std::nullopt, isTargetRunning());
}

void ChatHandoffRow::refresh()
{
    const bool exists = targetExists();
    const bool running = isTargetRunning();
    const QString projectName = shownProjectName();
    const QString status = statusLine();
    const QString title = tr("Continued in %1").arg(projectName);

    std::shared_ptr<duzudevi::ProjectModel> project = findProject();
    if (!m_hasLeading || project != m_project) {
        m_hasLeading = true;
        if (project)
            m_card->setLeading(
                new ProjectIcon(project.get(), tileSide, tileCornerRadius, false, *m_services.projectIcons));
        else
            m_card->setLeading(new ProjectPlaceholderTile);
        m_project = std::move(project);
    }

    const Mark mark = markFor(running, m_services.unreadChats->state(m_reference.chatID));
    if (mark != m_mark || !m_hasMark) {
        m_hasMark = true;
        m_mark = mark;
        m_card->setMark(mark.kind == Mark::Kind::none ? nullptr : m_services.makeMark(mark));
    }

    m_card->setTitle(title);
    m_card->setStatusLine(status);
    m_card->setEnabled(exists);
    m_card->setAccessibleName(title + QStringLiteral(", ") + status);
    m_card->setAccessibleDescription(exists ? tr("Opens that chat") : QString());
}

void ChatHandoffRow::tap()
{
    if (!targetExists())
        return;
    const QVariantMap properties {
        {QStringLiteral("chat_id"), m_reference.chatID}, {QStringLiteral("is_running"), isTargetRunning()}};
    if (const auto project = findProject())
        ProductAnalyticsManager::captureProject(AnalyticsEvent::chatHandoffOpened, *project, properties);
    else
        ProductAnalyticsManager::capture(AnalyticsEvent::chatHandoffOpened, properties);
    m_services.router->openChat(m_reference.chatID, HostWindow::sceneIDHolding(this));
}

} // namespace vosk
