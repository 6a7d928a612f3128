/*
 * Builds the page's widgets from the usage state: a header, a gauge beside explanatory texts, and
 * a bottom row with the compaction threshold and a button. Parts whose figures or actions are
 * absent are left out rather than shown empty. Clicks go to the callbacks in m_actions, whose
 * presence is checked when the page is built.
 */
#include "Screens/Usage/ContextPage.h"

#include "AgentLoop/ContextCompaction.h"
#include "Views/Symbols/SystemSymbols.h"
#include "Screens/Usage/ContextGauge.h"
#include "Screens/Usage/UsageLabels.h"
#include "Screens/Usage/UsagePageMetrics.h"
#include "Screens/Usage/UsageTexts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vosk {
namespace {

using UsageLabels::Level;

namespace Metrics = UsagePageMetrics;

// The header reaches this far into the page's padding on either side.
constexpr int headerOverhang = 8;
constexpr int headerHeight = 36;
constexpr int gaugeSpacing = 18;

const QString noFigure = QStringLiteral("—");

} // namespace

// The side margins are smaller than the usual padding by the overhang. The header uses that extra
// width, and build() gives it back as a margin around the rest, so the content still sits at the
// full padding.
ContextPage::ContextPage(UsageRingState state, Actions actions, QWidget* parent)
    : UsagePopoverPage(std::move(state),
                       QMargins(Metrics::padding - headerOverhang, Metrics::padding, Metrics::padding - headerOverhang,
                                Metrics::padding),
                       parent)
    , m_actions(std::move(actions))
{
    // Comes last because build() reads m_actions, which is not yet set while the base class is
    // being constructed.
    rebuild();
}

void ContextPage::build(QVBoxLayout* page, QWidget* body)
{
    // Header: the title centred over the whole width, the back button on its left.
    auto* header = new QWidget(body);
    header->setFixedHeight(headerHeight);
    auto* layers = new QGridLayout(header);
    layers->setContentsMargins(0, 0, 0, 0);
    QLabel* title = UsageLabels::label(QStringLiteral("Context Window"), TextStyle::Headline, Level::primary, header);
    title->setObjectName(QStringLiteral("contextTitle"));
    title->setAccessibleDescription(QStringLiteral("Heading"));
    layers->addWidget(title, 0, 0, Qt::AlignCenter);
    if (m_actions.back) {
        auto* back = new QToolButton(header);
        back->setObjectName(QStringLiteral("backButton"));
        back->setAutoRaise(true);
        back->setFixedSize(headerHeight, headerHeight);
        back->setIcon(SystemSymbols::icon(QStringLiteral("chevron.backward"), palette().color(QPalette::Highlight)));
        back->setAccessibleName(QStringLiteral("Back"));
        back->setToolTip(QStringLiteral("Back"));
        connect(back, &QToolButton::clicked, this, [this] { m_actions.back(); });
        // Shares the title's grid cell instead of taking a column of its own, so the title stays
        // centred whether or not there is a back button.
        layers->addWidget(back, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    }
    page->addWidget(header);

    auto* content = new QVBoxLayout;
    content->setContentsMargins(headerOverhang, 0, headerOverhang, 0);
    content->setSpacing(Metrics::partSpacing);
    page->addLayout(content);

    // The window size can be unknown. The gauge and both explanations are still shown then, but
    // the token line and the compaction threshold, which need it, are not.
    const std::optional<qint64> window = state().contextWindow();
    auto* gaugeRow = new QHBoxLayout;
    gaugeRow->setSpacing(gaugeSpacing);
    auto* gauge = new ContextGauge(state().contextShare(), body);
    gauge->setObjectName(QStringLiteral("contextGauge"));
    gaugeRow->addWidget(gauge, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(Metrics::rowSpacing);
    texts->addWidget(UsageLabels::wrappingLabel(
        QStringLiteral("The model's working memory: everything in this chat it can see at once, including the files it has read."),
        TextStyle::Footnote, Level::primary, body));
    texts->addWidget(UsageLabels::wrappingLabel(
        QStringLiteral("When it fills up, older messages are replaced with a summary. The agent keeps going, but may forget small details."),
        TextStyle::Footnote, Level::secondary, body));
    if (window) {
        // The window may be known before any tokens are counted; the line then shows a dash in
        // place of the used figure.
        const QString used = state().contextTokens ? UsageTexts::tokenCountText(*state().contextTokens) : noFigure;
        QLabel* tokens = UsageLabels::label(used + QStringLiteral(" / ") + UsageTexts::tokenCountText(*window)
                                                + QStringLiteral(" tokens"),
                                            TextStyle::Footnote, Level::primary, body);
        // Changes a copy of the label's font, so the footnote size stays and only the weight
        // differs.
        QFont semibold = tokens->font();
        semibold.setWeight(QFont::DemiBold);
        tokens->setFont(semibold);
        tokens->setObjectName(QStringLiteral("tokenLine"));
        texts->addWidget(tokens);
    }
    gaugeRow->addLayout(texts, 1);
    content->addLayout(gaugeRow);

    auto* compaction = new QHBoxLayout;
    compaction->setSpacing(Metrics::minimumGap);
    if (window) {
        QLabel* threshold = UsageLabels::label(
            QStringLiteral("Compacts on its own at ")
                + UsageTexts::tokenCountText(duzudevi::ContextCompaction::thresholdTokens(*window)),
            TextStyle::Caption, Level::secondary, body);
        threshold->setObjectName(QStringLiteral("compactionThreshold"));
        // Wraps rather than widen the page past the popover's width.
        threshold->setWordWrap(true);
        compaction->addWidget(threshold);
    }
    // Pushes the button to the right edge, also when there is no threshold text before it.
    compaction->addStretch(1);
    // A count of zero is treated like no count at all: there is nothing to compact yet.
    const bool measured = state().contextTokens && *state().contextTokens >= 1;
    // Needs both the state's flag and a callback to call. A running compaction keeps the button in
    // place even when no tokens are counted, so that it can show the progress text.
    if (state().hasCompactAction && m_actions.compact && (state().isCompacting || measured)) {
        auto* compact =
            new QPushButton(state().isCompacting ? QStringLiteral("Compacting…") : QStringLiteral("Compact Now"), body);
        compact->setObjectName(QStringLiteral("compactButton"));
        compact->setFont(TextStyles::font(TextStyle::Footnote, font()));
        // The button can be visible but disabled: while compaction runs, or when the state says
        // the chat cannot be compacted now.
        compact->setEnabled(!state().isCompacting && state().canCompact);
        connect(compact, &QPushButton::clicked, this, [this] { m_actions.compact(); });
        compaction->addWidget(compact);
    }
    content->addLayout(compaction);
}

} // namespace vosk
