/*
 * Shows one run's trace in a scrolling dialog: brief, steps, and an ending that is a running line,
 * a report, a plain line or a failure. The first show or a new revision starts load(), which hands
 * the trace to apply(); showTrace() and showOutcome() then fill the parts. A read carries a
 * cancellation token that the next read cancels, and m_firstShownStep marks where the visible
 * steps begin. The scroll area doesn't size its content; settleContent() does, and has to run
 * before positions or ranges are relied on.
 */
#include "Screens/SubAgents/AgentRunSheet.h"

#include "Views/Animation/PartFade.h"
#include "Views/Controls/DepartingSnapshot.h"
#include "Views/Controls/GlassCapsuleButton.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/PlainLabel.h"
#include "Views/Controls/SettledLayouts.h"
#include "Views/Controls/SmallProgressIndicator.h"
#include "Views/Controls/StackedColumn.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Foundation/CancellableSleep.h"
#include "Foundation/TaskLauncher.h"
#include "Views/Markdown/MarkdownText.h"
#include "Storage/ChatStateStore.h"
#include "Views/Style/TextColor.h"
#include "Views/Style/TextStyles.h"
#include "Core/SubAgents/AgentRunSteps.h"
#include "Core/SubAgents/AgentRunTraceUpdates.h"
#include "Core/SubAgents/AgentRunsStore.h"
#include "Screens/SubAgents/RunSheet/AgentRunStepList.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace vosk {

namespace {

namespace Rules = AgentRunSheetRules;
using OutcomeKind = Rules::OutcomeRow::Kind;

constexpr int sideMargin = 40;
constexpr int topMargin = 24;
constexpr int widest = 760;
constexpr int smallestWidth = 360;
constexpr int smallestHeight = 320;
constexpr int loadMoreHeight = 28;

Transition::Animation sheetSpring()
{
    return Transition::spring(Rules::sheetSpringResponse, Rules::sheetSpringDamping);
}

QColor secondaryColor(const QWidget* widget)
{
    return standardColor(StandardColor::secondary, widget->palette());
}

QHBoxLayout* row(QWidget* owner)
{
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(AgentRunSheet::headerSpacing);
    return layout;
}

// A single line under the steps, in the subheadline style and the secondary colour.
QLabel* secondaryLine(QWidget* colors)
{
    // The widget passed in just lends its palette; the label gets its parent when a layout takes
    // it.
    QLabel* label = plainLabel(QString(), TextStyle::Subheadline, nullptr, Qt::AlignLeading | Qt::AlignTop);
    setTextColor(label, secondaryColor(colors));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

MarkdownText* bodyMarkdown(QWidget* colors)
{
    auto* text = new MarkdownText;
    text->setFont(TextStyles::font(TextStyle::Body));
    text->setForegroundColor(colors->palette().color(QPalette::WindowText));
    return text;
}

// A header in small semibold secondary capitals over what it heads.
QWidget* section(const QString& title, QWidget* body, QWidget* colors)
{
    // Adding the body to the layout makes it a child of the returned section, so hiding the
    // section hides title and body together.
    QLabel* header = plainLabel(title, TextStyle::Footnote, nullptr);
    QFont font = header->font();
    font.setWeight(QFont::DemiBold);
    font.setCapitalization(QFont::AllUppercase);
    header->setFont(font);
    setTextColor(header, secondaryColor(colors));
    auto* section = new QWidget;
    QVBoxLayout* layout = stackedColumn(section, AgentRunSheet::headerSpacing);
    layout->addWidget(header);
    layout->addWidget(body);
    return section;
}

// The symbol drawn in a label as tall as a line of the subheadline style.
QLabel* symbolLabel(const QString& symbol, const QColor& color)
{
    auto* label = new QLabel;
    const int side = QFontMetrics(TextStyles::font(TextStyle::Subheadline)).height();
    label->setFixedSize(side, side);
    // Asking at the label's pixel ratio keeps the symbol sharp: a side of 16 at ratio 2 is
    // requested with 32 pixels.
    label->setPixmap(SystemSymbols::icon(symbol, color).pixmap(QSize(side, side), label->devicePixelRatioF()));
    return label;
}

} // namespace

AgentRunSheet::Services AgentRunSheet::Services::application()
{
    return {&AgentRunsStore::shared(), &AgentRunSteps::shared(), &AgentRunTraceUpdates::shared(),
            [] { return duzudevi::ChatStateStore::current(); }, duzudevi::sleepFor};
}

QSize AgentRunSheet::largeDetentSize(const QSize& windowSize)
{
    // A 1000 by 700 window gives 760 by 676, from 920 cut to the widest and 700 - 24. A 400 by 300
    // window gives 360 by 320, so the sheet can be taller than a small window.
    return {std::clamp(windowSize.width() - 2 * sideMargin, smallestWidth, widest),
            std::max(windowSize.height() - topMargin, smallestHeight)};
}

// The dialog base is built before the members, so the initialisers may read the palette through
// this. m_scroll has to be declared before m_stepList, which is handed it. The parts start without
// a parent and get one from the layouts in the body.
AgentRunSheet::AgentRunSheet(duzudevi::AgentRunReference reference, std::function<void()> onClose, Services services,
                             QWidget* window)
    : QDialog(window)
    , m_reference(std::move(reference))
    , m_onClose(std::move(onClose))
    , m_services(std::move(services))
    , m_close(new VoskToolbarIconButton(tr("Close"), QStringLiteral("xmark"), false, false, false, false,
                                        [this] { m_onClose(); }))
    , m_scroll(new QScrollArea)
    , m_content(new QWidget)
    , m_spinner(new QWidget)
    , m_brief(bodyMarkdown(this))
    , m_loadMoreRow(new QWidget)
    , m_loadMore(new GlassCapsuleButton(tr("Load More")))
    , m_stepList(new AgentRunStepList(m_scroll))
    , m_runningRow(new QWidget)
    , m_runningLine(secondaryLine(this))
    , m_report(bodyMarkdown(this))
    , m_line(secondaryLine(this))
    , m_failureRow(new QWidget)
    , m_failureMark(symbolLabel(QStringLiteral("exclamationmark.circle"), standardColor(StandardColor::red, palette())))
    , m_failureLine(secondaryLine(this))
{
    // Callers may leave the sleep empty, as the transcript row does; load() would otherwise call
    // an empty function.
    if (!m_services.sleep)
        m_services.sleep = duzudevi::sleepFor;
    setWindowModality(Qt::WindowModal);
    const QString title = Rules::title(m_reference);
    setWindowTitle(title);
    if (window)
        resize(largeDetentSize(window->window()->size()));

    // While nothing is read yet: a spinner, 40 points down.
    QVBoxLayout* spinnerLayout = stackedColumn(m_spinner, 0);
    spinnerLayout->setContentsMargins(0, spinnerSpace, 0, 0);
    spinnerLayout->addWidget(new SmallProgressIndicator, 0, Qt::AlignHCenter);

    m_briefSection = section(tr("Brief"), m_brief, this);

    QFont loadMoreFont = TextStyles::font(TextStyle::Caption);
    loadMoreFont.setWeight(QFont::Medium);
    m_loadMore->setFont(loadMoreFont);
    m_loadMore->setFixedHeight(loadMoreHeight);
    m_loadMore->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QVBoxLayout* loadMoreLayout = stackedColumn(m_loadMoreRow, 0);
    loadMoreLayout->setContentsMargins(0, loadMorePadding, 0, loadMorePadding);
    loadMoreLayout->addWidget(m_loadMore, 0, Qt::AlignHCenter);
    connect(m_loadMore, &QAbstractButton::clicked, this, &AgentRunSheet::loadMore);
    auto* steps = new QWidget;
    QVBoxLayout* stepsLayout = stackedColumn(steps, AgentRunStepList::rowSpacing);
    stepsLayout->addWidget(m_loadMoreRow);
    stepsLayout->addWidget(m_stepList);
    m_stepsSection = section(tr("Steps"), steps, this);

    QHBoxLayout* running = row(m_runningRow);
    running->addWidget(new SmallProgressIndicator, 0, Qt::AlignVCenter);
    running->addWidget(m_runningLine, 1);
    m_reportSection = section(tr("Report"), m_report, this);
    QHBoxLayout* failure = row(m_failureRow);
    failure->addWidget(m_failureMark, 0, Qt::AlignTop);
    failure->addWidget(m_failureLine, 1);

    QVBoxLayout* content = stackedColumn(m_content, sectionSpacing);
    content->setContentsMargins(padding, padding, padding, padding);
    // The order here is the order on screen, top to bottom. Of the last four parts showOutcome()
    // leaves at most one visible.
    const std::initializer_list<QWidget*> parts{m_spinner,      m_briefSection, m_stepsSection, m_runningRow,
                                                m_reportSection, m_line,         m_failureRow};
    for (QWidget* part : parts) {
        content->addWidget(part);
        // Until the first read, only the spinner.
        part->setVisible(part == m_spinner);
    }
    // A text or visibility change inside the content arrives as a LayoutRequest, which
    // eventFilter() answers by resizing the content.
    m_content->installEventFilter(this);

    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The content takes the height its width needs, set here rather than by
    // the scroll area, so that a scroll right after a change finds the range.
    m_scroll->setWidgetResizable(false);
    m_scroll->setWidget(m_content);
    // A new viewport width changes how text wraps, and so the height the content needs.
    m_scroll->viewport()->installEventFilter(this);

    NavigationItem* item = NavigationItem::of(m_scroll);
    item->setTitle(title);
    item->setLeading({m_close});
    m_navigation = new NavigationStack(m_scroll, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_navigation);

    m_isRunning = m_services.runs->isRunning(m_reference.runThreadID);
    connect(m_services.runs, &AgentRunsStore::runningChanged, this, &AgentRunSheet::runsChanged);
    connect(m_services.steps, &AgentRunSteps::currentStepsChanged, this, &AgentRunSheet::showOutcome);
    connect(m_services.traceUpdates, &AgentRunTraceUpdates::revisionChanged, this, &AgentRunSheet::revisionChanged);
}

AgentRunSheet::~AgentRunSheet()
{
    // A wait or read still going ends without touching the sheet.
    m_loadCancellation.cancel();
}

std::vector<AgentRunTrace::Step> AgentRunSheet::shownSteps() const
{
    return Rules::shownSteps(m_trace, m_firstShownStep);
}

bool AgentRunSheet::isRunning() const
{
    return m_isRunning;
}

Rules::OutcomeRow AgentRunSheet::outcomeRow() const
{
    // Before the first read there is no trace, so an empty outcome stands in.
    return Rules::outcomeRow(m_isRunning, m_services.steps->currentStep(m_reference.runThreadID),
                             m_trace ? m_trace->outcome : AgentRunTrace::Outcome{});
}

void AgentRunSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    settleContent();
    if (m_hasBeenShown)
        return;
    m_hasBeenShown = true;
    // Noted before the read starts: a revision announced while it is going differs from this one
    // and starts a new read.
    m_loadedRevision = m_services.traceUpdates->revision(m_reference.runThreadID);
    startLoad();
}

void AgentRunSheet::revisionChanged(const QString& runThreadID, qint64 revision)
{
    // Before the sheet is on screen its first read takes the newest record anyway.
    if (runThreadID != m_reference.runThreadID || !m_hasBeenShown || m_loadedRevision == revision)
        return;
    m_loadedRevision = revision;
    startLoad();
}

void AgentRunSheet::startLoad()
{
    // Only the newest read may apply what it finds.
    m_loadCancellation.cancel();
    // The running read keeps its cancelled copy; without a fresh token the new read would count as
    // cancelled from the start.
    m_loadCancellation = duzudevi::CancellationToken();
    duzudevi::launchTask(this, QStringLiteral("load_agent_run_trace"),
                         [sheet = QPointer<AgentRunSheet>(this), cancellation = m_loadCancellation] {
                             return load(sheet, cancellation);
                         });
}

// Static and holding a QPointer, because the sheet can be deleted at either co_await. After the
// wait and after the read, the sheet and the token are checked before the sheet is touched.
QCoro::Task<> AgentRunSheet::load(QPointer<AgentRunSheet> sheet, duzudevi::CancellationToken cancellation)
{
    const std::chrono::milliseconds wait = Rules::loadWait(sheet->m_trace.has_value());
    if (wait > std::chrono::milliseconds(0)) {
        // Copied into the coroutine, since the sheet may go during the wait and take its services
        // with it.
        Sleep sleep = sheet->m_services.sleep;
        try {
            co_await sleep(wait, cancellation);
        } catch (const duzudevi::CancelledError&) {
            // A cancelled wait is a normal end, not an error for the task to report.
            co_return;
        }
        if (!sheet || cancellation.isCancelled())
            co_return;
    }
    std::shared_ptr<duzudevi::ChatStateStore> store = sheet->m_services.stateStore();
    const QString runThreadID = sheet->m_reference.runThreadID;
    AgentRunTrace trace = co_await AgentRunTrace::load(runThreadID, std::move(store));
    if (!sheet || cancellation.isCancelled())
        co_return;
    sheet->apply(std::move(trace));
}

void AgentRunSheet::apply(AgentRunTrace trace)
{
    // Must be read before the trace is replaced below, since it decides the first shown step, the
    // row fades and the fade of the whole content.
    const bool first = !m_trace;
    // The first view of a run shows its last 30 steps at most; later reads
    // add theirs below without moving the window.
    if (first)
        m_firstShownStep = Rules::firstShownStepAfterFirstLoad(int(trace.steps.size()));
    m_trace = std::move(trace);
    showTrace(!first);
    if (first && isVisible())
        PartFade::in(m_scroll, sheetSpring());
    emit traceApplied();
}

// Needs m_trace to be set: apply() sets it first, and the Load More row is hidden until a trace
// has been shown.
void AgentRunSheet::showTrace(bool fadesNewRows)
{
    m_spinner->hide();
    m_brief->setContent(m_trace->brief);
    m_briefSection->setVisible(!m_trace->brief.isEmpty());
    m_stepsSection->setVisible(!m_trace->steps.empty());
    m_loadMoreRow->setVisible(Rules::showsLoadMore(m_firstShownStep));
    // The list measures its rows at the width it is laid out at.
    settleContent();
    m_stepList->setSteps(shownSteps(), m_isRunning, fadesNewRows);
    showOutcome();
    // New rows and another ending change the height again, so the size is settled a second time
    // for a scroll that follows.
    settleContent();
}

void AgentRunSheet::showOutcome()
{
    // Step signals can come before the first read; the spinner then stays alone.
    if (!m_trace)
        return;
    const Rules::OutcomeRow outcome = outcomeRow();
    // The four parts exclude each other, so a part left from the previous state is hidden here.
    m_runningRow->setVisible(outcome.kind == OutcomeKind::running);
    m_reportSection->setVisible(outcome.kind == OutcomeKind::report);
    m_line->setVisible(outcome.kind == OutcomeKind::line);
    m_failureRow->setVisible(outcome.kind == OutcomeKind::failure);
    switch (outcome.kind) {
    case OutcomeKind::running:
        // currentStepsChanged may concern another run, so an unchanged text must not start the
        // fade again.
        if (m_runningLine->text() != outcome.text) {
            // The new step line takes the old one's place with a cross-fade.
            if (m_runningLine->isVisible() && !m_runningLine->text().isEmpty()) {
                // Made before setText() below, while the label still shows the step that leaves.
                new DepartingSnapshot(m_runningLine, QPointF(), sheetSpring());
                PartFade::in(m_runningLine, sheetSpring());
            }
            m_runningLine->setText(outcome.text);
        }
        break;
    case OutcomeKind::report:
        m_report->setContent(outcome.text);
        break;
    case OutcomeKind::line:
        m_line->setText(outcome.text);
        break;
    case OutcomeKind::failure:
        m_failureLine->setText(outcome.text);
        break;
    }
}

void AgentRunSheet::runsChanged()
{
    const bool running = m_services.runs->isRunning(m_reference.runThreadID);
    if (running == m_isRunning)
        return;
    m_isRunning = running;
    // The step list is told separately, because showOutcome() just touches the ending. The
    // content's height follows through the LayoutRequest filter.
    m_stepList->setRunning(running);
    showOutcome();
}

void AgentRunSheet::loadMore()
{
    // Kept from before the window grows. If the list began at step 70, earlier steps now come
    // above it and the queued call scrolls back to 70.
    const int first = m_firstShownStep;
    m_firstShownStep = Rules::firstShownStepAfterLoadMore(first);
    showTrace(false);
    // Once the revealed rows are laid out, the step that was first goes to
    // the top: the reading position stays where it was.
    QMetaObject::invokeMethod(
        this,
        [sheet = QPointer<AgentRunSheet>(this), first] {
            if (sheet)
                sheet->scrollToStep(first);
        },
        Qt::QueuedConnection);
}

void AgentRunSheet::scrollToStep(int stepID)
{
    // Row positions and the scroll range may be out of date until the layouts have run.
    settleContent();
    const std::optional<int> top = m_stepList->rowTop(stepID);
    if (!top)
        return;
    // The bar counts from the content's top, so the row's position is mapped from the list to the
    // content: with the list at 200 and the row at 900 in it, the bar goes to 1100, or to its
    // maximum if that is less.
    m_scroll->verticalScrollBar()->setValue(m_stepList->mapTo(m_content, QPoint(0, *top)).y());
}

void AgentRunSheet::settleContent()
{
    QLayout* layout = m_content->layout();
    settleLayouts(m_content);
    const int width = m_scroll->viewport()->width();
    // Wrapped text needs more height at a smaller width, so the height is asked for at the
    // viewport's width; a layout without such parts gives its plain hint.
    const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
    if (m_content->size() != QSize(width, height))
        m_content->resize(width, height);
    // Applies the geometry now instead of on a later event, so callers can read positions straight
    // away.
    layout->activate();
}

bool AgentRunSheet::eventFilter(QObject* watched, QEvent* event)
{
    const bool contentChanged = watched == m_content && event->type() == QEvent::LayoutRequest;
    const bool viewportResized = watched == m_scroll->viewport() && event->type() == QEvent::Resize;
    if (contentChanged || viewportResized)
        settleContent();
    // The filter doesn't consume the event on its own account, so the content and the viewport
    // still get to handle it.
    return QDialog::eventFilter(watched, event);
}

} // namespace vosk
