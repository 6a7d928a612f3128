/*
 * Builds the usage page from the state in up to three parts: plan limits, free allowance and a row
 * leading to the context page. Each part appears only when the state has data for it. Button
 * clicks go to the callbacks in m_actions. A one-shot timer rewrites the reset line at each full
 * minute without rebuilding the page, and m_resetLine links the two.
 */
#include "Screens/Usage/UsagePage.h"

#include "Views/Style/HierarchicalColor.h"
#include "Views/Symbols/SystemSymbols.h"
#include "Screens/Usage/UsageBar.h"
#include "Screens/Usage/UsageLabels.h"
#include "Screens/Usage/UsagePageMetrics.h"
#include "Screens/Usage/UsageTexts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeZone>
#include <QTimer>
#include <QVBoxLayout>

namespace vosk {
namespace {

using UsageLabels::Level;

namespace Metrics = UsagePageMetrics;

constexpr int sectionSpacing = 14;
constexpr int contextRowHeight = 28;

// A plain horizontal QFrame is drawn in its WindowText colour, so the faint line comes from
// changing that role on a palette copy. The parent must not be null, as its palette is read.
QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, HierarchicalColor::quaternary(parent->palette()));
    line->setPalette(palette);
    return line;
}

QVBoxLayout* section(QVBoxLayout* page, QWidget* body)
{
    auto* holder = new QWidget(body);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(sectionSpacing);
    page->addWidget(holder);
    return layout;
}

// A title, a gap that never closes below 12, then the figures.
QHBoxLayout* titledRow(QLabel* title)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Metrics::rowSpacing);
    row->addWidget(title);
    // The layout puts its own spacing between the title and the figures as well, so only the
    // difference is added here to reach the minimum gap.
    row->addSpacing(Metrics::minimumGap - Metrics::rowSpacing);
    row->addStretch(1);
    return row;
}

// Takes a row and a bar that have no parent yet. Adding them to the holder's layout makes the
// holder own both, along with the labels in the row.
QWidget* stackedRow(QWidget* parent, QHBoxLayout* row, UsageBar* bar)
{
    auto* holder = new QWidget(parent);
    auto* stack = new QVBoxLayout(holder);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(Metrics::rowSpacing);
    stack->addLayout(row);
    stack->addWidget(bar);
    bar->setParent(holder);
    return holder;
}

} // namespace

UsagePage::UsagePage(UsageRingState state, Actions actions, Clock now, QWidget* parent)
    : UsagePopoverPage(std::move(state), QMargins(Metrics::padding, Metrics::padding, Metrics::padding, Metrics::padding),
                       parent)
    , m_actions(std::move(actions))
    , m_now(std::move(now))
    , m_minute(new QTimer(this))
{
    // Fires once and is started again by its own handler, because each wait is measured afresh to
    // the next full minute. A repeating interval would keep whatever offset it started with.
    m_minute->setSingleShot(true);
    connect(m_minute, &QTimer::timeout, this, [this] {
        if (m_resetLine)
            m_resetLine->setText(resetLineText(m_now()));
        scheduleResetLine();
    });
    // Comes last because build() uses the clock and the timer set up above.
    rebuild();
}

// Empty when there is no free balance or it has no reset text. The time is passed in, so the first
// text and the later updates are made the same way.
QString UsagePage::resetLineText(const QDateTime& now) const
{
    const std::optional<SipsBalance> balance = state().freeBalance();
    if (!balance)
        return {};
    return balance->resetTextWithCountdown(now).value_or(QString());
}

void UsagePage::build(QVBoxLayout* page, QWidget* body)
{
    if (state().usesChatGPTPlan())
        addPlanSection(page, body);
    if (state().freeBalance())
        addAllowanceSection(page, body);
    addContextRow(page, body);
    // Runs after the sections, since only they can create the reset line it looks for.
    scheduleResetLine();
}

void UsagePage::addPlanSection(QVBoxLayout* page, QWidget* body)
{
    QVBoxLayout* plan = section(page, body);
    const std::optional<QString> planName = state().account ? state().account->planDisplayName() : std::nullopt;
    QLabel* heading = UsageLabels::label(
        planName ? QStringLiteral("Plan usage limits · ") + *planName : QStringLiteral("Plan usage limits"),
        TextStyle::Subheadline, Level::secondary, body);
    heading->setObjectName(QStringLiteral("planHeading"));
    plan->addWidget(heading);

    const std::vector<duzudevi::ChatGPTUsage::Window> windows = state().planWindows();
    // Read once, so that all the rows and the time zone of the update time refer to the same
    // moment.
    const QDateTime now = m_now();
    for (const auto& window : windows) {
        const double used = UsageTexts::windowUsedShare(window.usedPercent);
        QHBoxLayout* row = titledRow(UsageLabels::label(UsageTexts::windowTitle(window.limitWindowSeconds),
                                                        TextStyle::Subheadline, Level::primary, body));
        if (const auto reset = UsageTexts::windowResetText(window.resetAt, now))
            row->addWidget(UsageLabels::label(*reset, TextStyle::Subheadline, Level::secondary, body));
        row->addWidget(UsageLabels::label(QStringLiteral("%1%").arg(UsageTexts::wholePercent(used)),
                                          TextStyle::Subheadline, Level::secondary, body));
        // Here the bar grows with use, so fill and colour follow the same share; the allowance
        // rows fill the other way round.
        QWidget* windowRow = stackedRow(body, row, new UsageBar(used, used));
        windowRow->setObjectName(QStringLiteral("windowRow"));
        plan->addWidget(windowRow);
    }
    // With no windows to list, one note explains why: an error comes before loading, and loading
    // before the message that nothing was reported.
    if (windows.empty()) {
        const QString note = state().usageError ? *state().usageError
            : state().isLoadingUsage            ? QStringLiteral("Loading…")
                                                : QStringLiteral("OpenAI has not reported usage limits for this account.");
        QLabel* status = UsageLabels::wrappingLabel(note, TextStyle::Footnote, Level::secondary, body);
        status->setObjectName(QStringLiteral("planStatus"));
        plan->addWidget(status);
    }
    plan->addWidget(divider(body));

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(0, 0, 0, 0);
    if (state().usageUpdatedAt) {
        // Moved to the clock's time zone first, because only the time of day is kept for the text.
        const QDateTime updated = state().usageUpdatedAt->toDateTime().toTimeZone(now.timeZone());
        QLabel* updatedLabel = UsageLabels::label(QStringLiteral("Updated ") + SipsBalance::shortTimeText(updated.time()),
                                                  TextStyle::Caption, Level::secondary, body);
        updatedLabel->setObjectName(QStringLiteral("updatedAt"));
        footer->addWidget(updatedLabel);
    }
    footer->addStretch(1);
    auto* refresh = new QPushButton(state().isLoadingUsage ? QStringLiteral("Refreshing…") : QStringLiteral("Refresh"), body);
    refresh->setObjectName(QStringLiteral("refreshButton"));
    refresh->setFont(TextStyles::font(TextStyle::Footnote, font()));
    // Disabled while a load is running, so a second one cannot be started from here.
    refresh->setEnabled(!state().isLoadingUsage);
    connect(refresh, &QPushButton::clicked, this, [this] {
        if (m_actions.refresh)
            m_actions.refresh();
    });
    footer->addWidget(refresh);
    plan->addLayout(footer);
}

// Must be called only when there is a free balance, as it is dereferenced unchecked; build() tests
// for it first.
void UsagePage::addAllowanceSection(QVBoxLayout* page, QWidget* body)
{
    const SipsBalance balance = *state().freeBalance();
    QVBoxLayout* allowance = section(page, body);
    const auto addRow = [&](const QString& title, int percent, double used) {
        QHBoxLayout* row = titledRow(UsageLabels::label(title, TextStyle::Subheadline, Level::secondary, body));
        row->addWidget(UsageLabels::label(QStringLiteral("%1% left").arg(percent), TextStyle::Subheadline,
                                          Level::secondary, body));
        // The bar shows what is left but is coloured by what is used. With 0.05 left it is filled
        // to 0.05 and turns red, because 0.95 is used.
        QWidget* allowanceRow = stackedRow(body, row, new UsageBar(1 - used, used));
        allowanceRow->setObjectName(QStringLiteral("allowanceRow"));
        allowanceRow->setAccessibleName(title + QStringLiteral(", ") + QString::number(percent) + QStringLiteral("% left"));
        allowance->addWidget(allowanceRow);
    };
    const std::optional<int> overall = balance.percentLeft();
    const std::optional<double> overallUsed = state().allowanceUsedShare();
    if (overall && overallUsed)
        addRow(QStringLiteral("All Models overall allowance"), *overall, *overallUsed);
    for (const ModelLimit& tier : state().catalogueLimits) {
        const std::optional<int> percent = balance.percentLeftForLimit(tier.key);
        const std::optional<double> left = balance.fraction(tier.key);
        // A tier the balance has no figures for gets no row, rather than one showing zero.
        if (!percent || !left)
            continue;
        addRow(tier.name + QStringLiteral(" Models allowance"), *percent, 1 - *left);
    }
    if (balance.resetText(m_now())) {
        QLabel* line = UsageLabels::label(resetLineText(m_now()), TextStyle::Caption, Level::secondary, body);
        line->setObjectName(QStringLiteral("resetLine"));
        allowance->addWidget(line);
        // Kept so that the minute timer can rewrite the text in place.
        m_resetLine = line;
    }
}

void UsagePage::addContextRow(QVBoxLayout* page, QWidget* body)
{
    const std::optional<double> share = state().contextShare();
    // Reading the token count without a check relies on a share being present only when the count
    // is. No row is shown for a chat with no tokens yet.
    if (!share || *state().contextTokens < 1)
        return;
    page->addWidget(divider(body));
    auto* button = new QPushButton(body);
    button->setObjectName(QStringLiteral("contextRow"));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(contextRowHeight);
    const QString percent = QStringLiteral("%1%").arg(UsageTexts::wholePercent(*share));
    button->setAccessibleName(QStringLiteral("Context window, ") + percent);
    button->setAccessibleDescription(QStringLiteral("Shows the context window and Compact Now"));
    auto* row = titledRow(UsageLabels::label(QStringLiteral("Context window"), TextStyle::Subheadline, Level::primary, button));
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(UsageLabels::label(percent, TextStyle::Subheadline, Level::secondary, button));
    auto* chevron = new QLabel(button);
    // Sizes the arrow by the footnote font's height, so it grows with the text.
    const int side = QFontMetrics(TextStyles::font(TextStyle::Footnote, font())).height();
    chevron->setPixmap(SystemSymbols::icon(QStringLiteral("chevron.right"), HierarchicalColor::tertiary(palette()))
                           .pixmap(side, side));
    row->addWidget(chevron);
    button->setLayout(row);
    // The whole row is the button: its labels let the clicks through.
    for (QWidget* child : button->findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(button, &QPushButton::clicked, this, [this] {
        if (m_actions.openContext)
            m_actions.openContext();
    });
    page->addWidget(button);
}

// Also stops the timer for good when the page has no reset line, until the next build calls this
// again.
void UsagePage::scheduleResetLine()
{
    m_minute->stop();
    if (!m_resetLine)
        return;
    const QDateTime now = m_now();
    const QTime time = now.time();
    // At 45.250 seconds past the minute this waits 14,750 ms. Exactly on the minute it waits the
    // full 60,000, so the result is never zero and the timer cannot spin.
    const int toNextMinute = 60'000 - (time.second() * 1000 + time.msec());
    m_minute->start(toNextMinute);
}

} // namespace vosk
