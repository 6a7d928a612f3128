/*
 * Takes one transcript row from a progress indicator to either the view's page or a sentence
 * saying why there is none. The first show event queues load(), which reads the saved record,
 * looks up its integration and waits for the page. The outcome lands in m_record, m_page or
 * m_problem, and showContent() picks the visible widget from those. Later notifications go through
 * reload(), which rereads the record but keeps the loaded page. Both paths hand the record over in
 * setRecord(), so the bridge and the icon follow it.
 */
#include "Screens/ToolViews/ToolViewRow.h"

#include "Core/Browser/WebEngineAvailability.h"
#include "Core/Integrations/Calls/IntegrationServices.h"
#include "Core/Integrations/Model/IntegrationsModel.h"
#include "Foundation/TaskLauncher.h"
#include "Notifications/DuzudEviNotifications.h"
#include "Screens/Integrations/IntegrationIcon.h"
#include "Screens/ToolViews/MCPAppPageFrame.h"
#include "Screens/ToolViews/MCPAppQuestion.h"
#include "Screens/ToolViews/ToolViewPages.h"
#include "Screens/ToolViews/ViewportPresence.h"
#include "Views/Animation/FrameTicker.h"
#include "Views/Controls/SmallProgressIndicator.h"
#include "Views/Style/TextColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace vosk {
namespace {

QLabel* toolViewRowTextLabel(const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Titles and error messages are shown literally, so markup characters in them are not
    // rendered.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    return label;
}

MCPAppBridge::Services bridgeServicesOf(const ToolViewRow::Environment& environment)
{
    return environment.bridge ? *environment.bridge : MCPAppBridge::Services::application(environment.integrations);
}

} // namespace

// Leaves ticker, chatsRoot and bridge unset; the constructor then falls back to the shared ticker
// and to a bridge built over these integrations.
ToolViewRow::Environment ToolViewRow::Environment::application(IntegrationServices* integrations)
{
    Environment environment;
    environment.integrations = integrations;
    environment.engineRefusal = WebEngineAvailability::refusal();
    return environment;
}

QString ToolViewRow::engineRefusalText(const duzudevi::ToolViewReference& reference)
{
    return reference.source
           + QStringLiteral("'s view does not show for the root user. Start Tarnwick as a regular user to see it.");
}

// The initialisers read m_environment, not the parameter it was moved from. Members initialise in
// declaration order, so m_environment must stay declared before m_ticker and m_bridge, and
// m_bridge before m_question.
ToolViewRow::ToolViewRow(duzudevi::ToolViewReference reference, QString chatID, Environment environment,
                         QWidget* parent)
    : QWidget(parent)
    , m_reference(std::move(reference))
    , m_chatID(std::move(chatID))
    , m_environment(std::move(environment))
    , m_ticker(m_environment.ticker ? *m_environment.ticker : FrameTicker::shared())
    , m_bridge(new MCPAppBridge(bridgeServicesOf(m_environment), this))
    , m_question(new MCPAppQuestion(*m_bridge, this))
    , m_presence(new ViewportPresence(this))
    , m_headerRow(new QHBoxLayout)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    // The parts stay at the top, whatever height the row is given.
    column->setAlignment(Qt::AlignTop);

    QFont headerFont = TextStyles::font(TextStyle::Footnote);
    headerFont.setWeight(QFont::DemiBold);
    m_header = toolViewRowTextLabel(headerFont, this);
    m_header->setText(headerText(m_reference));
    m_headerRow->setContentsMargins(0, 0, 0, 0);
    m_headerRow->setSpacing(headerSpacing);
    m_headerRow->addWidget(m_header, 1, Qt::AlignVCenter);
    column->addLayout(m_headerRow);
    // Needs the column and m_header from above, as it adds to the one and colours the other. With
    // no page and no problem yet, it puts up the progress indicator.
    showContent();

    connect(m_presence, &ViewportPresence::changed, this, &ToolViewRow::followPresence);
    connect(&duzudevi::DuzudEviNotifications::shared(), &duzudevi::DuzudEviNotifications::toolViewsDidChange, this,
            &ToolViewRow::reload);
}

// Left to the base destructor, the frame and the bridge would both go as plain children, with
// nothing here putting the frame first.
ToolViewRow::~ToolViewRow()
{
    // The page hears its teardown while its bridge still stands.
    delete std::exchange(m_pageFrame, nullptr);
}

QString ToolViewRow::headerText(const duzudevi::ToolViewReference& reference)
{
    return reference.source + QStringLiteral(": ") + reference.title;
}

void ToolViewRow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_hasStarted)
        return;
    // Set before the load is queued, so a row hidden and shown again in the meantime does not load
    // twice. It also lets reload() through from now on.
    m_hasStarted = true;
    // After the showing has passed, as the first frame need not wait for the files.
    QTimer::singleShot(0, this, [this] {
        duzudevi::launchTask(this, QStringLiteral("tool_view_row_load"), [this] { return load(); });
    });
}

// Ends in a page or in setProblem(), both of which set m_hasLoaded, unless the row is deleted
// during the wait.
QCoro::Task<> ToolViewRow::load()
{
    // The row can be deleted while the page is awaited; this pointer then reads null.
    const QPointer<ToolViewRow> self(this);
    std::optional<duzudevi::ToolViewRecord> record =
        duzudevi::ToolViewRecord::load(m_chatID, m_reference.viewID, m_environment.chatsRoot);
    if (!record) {
        setProblem(QStringLiteral("This view is no longer kept."));
        co_return;
    }
    // Comes before the integration lookup, so the bridge and the icon have the record even when
    // the integration turns out to be gone.
    setRecord(record);
    IntegrationServices* services = m_environment.integrations;
    const std::optional<duzudevi::Integration> integration =
        services ? services->model().integration(record->integrationID) : std::nullopt;
    const QString source = m_reference.source;
    if (!integration) {
        setProblem(source + QStringLiteral(" was removed, so its view cannot show."));
        co_return;
    }
    std::optional<duzudevi::MCPApps::Page> page;
    try {
        QCoro::Task<std::optional<duzudevi::MCPApps::Page>> loading =
            ToolViewPages::load(services, *integration, record->resourceURI);
        page = co_await std::move(loading);
    } catch (const std::exception& error) {
        // From the await on, members may be touched only behind this check, here and again after
        // the try block.
        if (self)
            setProblem(source + QStringLiteral("'s view could not load: ") + QString::fromUtf8(error.what()));
        co_return;
    }
    if (!self)
        co_return;
    if (!page) {
        setProblem(source + QStringLiteral(" gave no page to show."));
        co_return;
    }
    m_page = std::move(page);
    m_hasLoaded = true;
    showContent();
}

// Before the first show there is nothing to refresh: load() will read the record as it stands
// then.
void ToolViewRow::reload(const QString& viewID)
{
    if (viewID != m_reference.viewID || !m_hasStarted)
        return;
    std::optional<duzudevi::ToolViewRecord> record =
        duzudevi::ToolViewRecord::load(m_chatID, m_reference.viewID, m_environment.chatsRoot);
    // Taken before setRecord() overwrites m_record, to tell a changed record from one that
    // appeared or went.
    const bool hadRecord = m_record.has_value();
    setRecord(record);
    if (record) {
        // Follows setRecord(), so the bridge already holds the new record when it is asked to send
        // the result.
        m_bridge->sendToolResultIfReady();
        if (m_pageFrame)
            m_pageFrame->setRecord(*record);
    }
    if (hadRecord != m_record.has_value())
        showContent();
}

// A missing record clears m_record and the icon, but the bridge is not told of it.
void ToolViewRow::setRecord(std::optional<duzudevi::ToolViewRecord> record)
{
    m_record = std::move(record);
    if (m_record)
        m_bridge->setRecord(m_record);
    showIcon();
}

// Stores the sentence before rebuilding, because showContent() reads m_problem. A page held
// together with a record takes precedence over it.
void ToolViewRow::setProblem(QString problem)
{
    m_problem = std::move(problem);
    m_hasLoaded = true;
    showContent();
}

void ToolViewRow::showIcon()
{
    const QString integrationID = m_record ? m_record->integrationID : QString();
    // The icon survives a reload that leaves the integration unchanged. std::get expects the
    // source to be a string, which is what the icon is given below.
    if (m_icon && std::get<QString>(m_icon->source()) == integrationID)
        return;
    delete std::exchange(m_icon, nullptr);
    if (!m_record)
        return;
    const IntegrationsModel* model = m_environment.integrations ? &m_environment.integrations->model() : nullptr;
    m_icon = new IntegrationIcon(integrationID, iconSide, model, this);
    m_headerRow->insertWidget(0, m_icon, 0, Qt::AlignVCenter);
}

// Page and record together come first, then a problem, then the indicator. Whatever changes one of
// these inputs has to call this for the row to follow.
void ToolViewRow::showContent()
{
    delete std::exchange(m_pageFrame, nullptr);
    delete m_content;
    m_progress = nullptr;
    m_problemLabel = nullptr;
    m_sign = nullptr;
    Qt::Alignment alignment;
    // The engine's refusal matters only once there is a page to show. Its sentence is not stored
    // in m_problem, so problem() stays empty while it is displayed.
    if (m_page && m_record && m_environment.engineRefusal) {
        m_content = makeProblemContent(engineRefusalText(m_reference));
    } else if (m_page && m_record) {
        m_pageFrame = new MCPAppPageFrame(*m_page, *m_record, m_chatID, *m_bridge, this);
        m_content = m_pageFrame;
    } else if (m_problem) {
        m_content = makeProblemContent(*m_problem);
    } else {
        m_progress = new SmallProgressIndicator(m_ticker, this);
        m_content = m_progress;
        // Keeps the indicator at its own width; the other contents fill the row.
        alignment = Qt::AlignLeft;
    }
    static_cast<QVBoxLayout*>(layout())->addWidget(m_content, 0, alignment);
    // A child created after its parent became visible is not shown at once by itself.
    m_content->show();
    // The presence signal fires only on a change, so a new frame must be given the current state
    // here.
    if (m_pageFrame)
        m_pageFrame->setLive(m_presence->isOnScreen());
    // The label and the sign were just made and have no colour or picture until this runs.
    applyColors();
}

// Sets m_sign and m_problemLabel as children of the returned widget, so both last only as long as
// it does.
QWidget* ToolViewRow::makeProblemContent(const QString& text)
{
    auto* content = new QWidget(this);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(problemSpacing);
    const QFont font = TextStyles::font(TextStyle::Footnote);
    // One line of text high, and aligned to the top below, so the sign stays beside the first line
    // when the sentence wraps.
    const int side = QFontMetrics(font).height();
    m_sign = new QLabel(content);
    m_sign->setFixedSize(side, side);
    m_problemLabel = toolViewRowTextLabel(font, content);
    m_problemLabel->setText(text);
    m_problemLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    row->addWidget(m_sign, 0, Qt::AlignTop);
    row->addWidget(m_problemLabel, 1);
    return content;
}

// Without a frame the change needs no remembering, as showContent() asks m_presence when it makes
// one.
void ToolViewRow::followPresence(bool isOnScreen)
{
    if (m_pageFrame)
        m_pageFrame->setLive(isOnScreen);
}

// The texts and the sign in the secondary colour of the palette, light or dark.
void ToolViewRow::applyColors()
{
    const QColor secondary = standardColor(StandardColor::secondary, palette());
    setTextColor(m_header, secondary);
    if (m_problemLabel)
        setTextColor(m_problemLabel, secondary);
    if (m_sign) {
        const int side = m_sign->width();
        // The colour is drawn into the pixmap, so a new palette needs a new pixmap.
        m_sign->setPixmap(SystemSymbols::icon(QStringLiteral("exclamationmark.triangle"), secondary).pixmap(side, side));
    }
}

void ToolViewRow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        applyColors();
    QWidget::changeEvent(event);
}

} // namespace vosk
