/*
 * Turns the counts of a roadmap change into one sentence and paints it, beside a map symbol, in an
 * outlined capsule. The sentence is built once in the constructor and kept in m_text, which also
 * serves as the accessible name. Sizing, centring and painting each lay that text out afresh
 * through layOutText, so they agree as long as they pass it the same width. The widget itself
 * paints nothing: resizeEvent sizes the child surface with cardSize, and the surface calls back
 * into paintCard.
 */
#include "Screens/Roadmap/RoadmapChangeCardView.h"

#include "Screens/Roadmap/RoadmapSurface.h"
#include "Views/Style/GlassPanel.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace vosk {
namespace {

// cardText puts this word last and layOutText underlines as many characters from the end as it
// has, so nothing may follow it in the sentence.
const QString roadmapWord = QStringLiteral("roadmap");

QColor textColorAt(const QPalette& palette, double opacity)
{
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(float(opacity));
    return color;
}

} // namespace

RoadmapChangeCardView::RoadmapChangeCardView(RoadmapChangeSummary summary, std::function<void()> onOpen,
                                             QWidget* parent)
    : QWidget(parent)
    , m_summary(summary)
    , m_text(cardText(summary))
    , m_opens(bool(onOpen))
{
    // The font comes first because every measurement below reads it back through font().
    setFont(TextStyles::font(TextStyle::Footnote));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    // m_opens was read from onOpen in the initialiser list, before the move here empties it. The
    // paint callback captures this, which holds because the surface is a child of this widget.
    m_card = RoadmapSurface::make([](const QRectF& bounds) { return GlassPanel::capsule(bounds); },
                                  [this](QPainter& painter, const QWidget& card, bool) { paintCard(painter, card); },
                                  std::move(onOpen), this);
    m_card->setAccessibleName(m_text);
    if (m_opens)
        m_card->setAccessibleDescription(tr("Opens the roadmap"));
}

RoadmapChangeCardView::~RoadmapChangeCardView() = default;

QString RoadmapChangeCardView::summaryText(const RoadmapChangeSummary& summary)
{
    // The order of these checks is the order of the sentence. Counts of zero or less are left out,
    // so they cannot reach the pattern below, which matches digits only.
    QStringList parts;
    if (summary.added >= 1)
        parts.append(QString::number(summary.added) + QStringLiteral(" added"));
    if (summary.finished > 0)
        parts.append(QString::number(summary.finished) + QStringLiteral(" finished"));
    if (summary.removed > 0)
        parts.append(QString::number(summary.removed) + QStringLiteral(" removed"));
    if (summary.edited > 0)
        parts.append(QString::number(summary.edited) + QStringLiteral(" updated"));
    if (parts.isEmpty())
        return QStringLiteral("No changes");

    // Only the first part names what is counted, in its own number.
    static const QRegularExpression leadingCount(QStringLiteral("^(\\d+) "));
    const QString count = leadingCount.match(parts.first()).captured(1);
    const QString noun = count == QStringLiteral("1") ? QStringLiteral("milestone") : QStringLiteral("milestones");
    // With 1 finished and 2 removed, the first part "1 finished" becomes "1 milestone finished"
    // and the second stays "2 removed".
    parts.first().replace(leadingCount, QStringLiteral("\\1 ") + noun + QLatin1Char(' '));

    if (parts.size() == 1)
        return parts.first();
    // The last part is taken off before joining, so three parts read "a, b and c" and two read "a
    // and b".
    const QString last = parts.takeLast();
    return parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

QString RoadmapChangeCardView::preposition(const RoadmapChangeSummary& summary)
{
    const bool onlyAdded = summary.added >= 1 && summary.removed == 0 && summary.finished == 0 && summary.edited == 0;
    return onlyAdded ? QStringLiteral("to") : QStringLiteral("in");
}

QString RoadmapChangeCardView::cardText(const RoadmapChangeSummary& summary)
{
    return summaryText(summary) + QLatin1Char(' ') + preposition(summary) + QLatin1Char(' ') + roadmapWord;
}

// Breaks m_text into lines of the given width and stacks them from y 0; the caller adds the offset
// when drawing. Callers pass at least 1, since a narrow card can leave no room for text.
std::unique_ptr<QTextLayout> RoadmapChangeCardView::layOutText(qreal width) const
{
    auto layout = std::make_unique<QTextLayout>(m_text, font());
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    if (m_opens) {
        QTextLayout::FormatRange underline;
        // For "3 milestones added to roadmap", 29 characters long, the underline starts at 22 and
        // covers 7.
        underline.start = int(m_text.size() - roadmapWord.size());
        underline.length = int(roadmapWord.size());
        underline.format.setFontUnderline(true);
        layout->setFormats({underline});
    }
    layout->beginLayout();
    qreal y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        // The width must be set before the height is read, as it decides which text the line holds
        // and where the next one starts.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();
    return layout;
}

int RoadmapChangeCardView::naturalTextWidth() const
{
    // Rounded up, because a width cut down to whole pixels would be too narrow and wrap the last
    // word.
    return int(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_text)));
}

int RoadmapChangeCardView::iconSide() const
{
    // The symbol follows a small font down but never outgrows its frame, so the text starts at the
    // same x either way.
    return std::min(iconFrameWidth, QFontMetrics(font()).height());
}

// As wide as its one line of text, within the width; taller where it wraps.
QSize RoadmapChangeCardView::cardSize(int width) const
{
    // The fixed part is 2 * 12 + 14 + 6 = 44. A text 180 wide in a width of 200 would need 224, so
    // the card takes 200 and the text wraps at 156; in a width of 300 the card is 224 wide and the
    // text stays on one line.
    const int fixed = 2 * paddingX + iconFrameWidth + spacing;
    const int cardWidth = std::min(width, fixed + naturalTextWidth());
    const int textWidth = std::max(1, cardWidth - fixed);
    const int textHeight = int(std::ceil(layOutText(textWidth)->boundingRect().height()));
    return {cardWidth, std::max(textHeight, iconSide()) + 2 * paddingY};
}

QPoint RoadmapChangeCardView::textOrigin() const
{
    const int textHeight = m_card->height() - 2 * paddingY;
    // The width here must equal the one in cardSize and paintCard, or the text would wrap
    // differently from what was measured. The text is centred only where the icon is the taller of
    // the two: an inner height of 14 and a text height of 12 move it down by 1.
    const int drawn = int(std::ceil(
        layOutText(std::max(1, m_card->width() - 2 * paddingX - iconFrameWidth - spacing))->boundingRect().height()));
    return {paddingX + iconFrameWidth + spacing, paddingY + (textHeight - drawn) / 2};
}

void RoadmapChangeCardView::paintCard(QPainter& painter, const QWidget& card) const
{
    const QRectF bounds(card.rect());
    painter.setPen(QPen(textColorAt(palette(), outlineOpacity), 1));
    painter.setBrush(Qt::NoBrush);
    // The line lies inside the capsule's edge.
    painter.drawPath(GlassPanel::capsule(bounds.adjusted(0.5, 0.5, -0.5, -0.5)));

    const int side = iconSide();
    // A symbol smaller than its frame is centred in it: a side of 10 starts 2 to the right of the
    // padding.
    const QRect icon(paddingX + (iconFrameWidth - side) / 2, (card.height() - side) / 2, side, side);
    SystemSymbols::icon(QStringLiteral("map"), textColorAt(palette(), iconOpacity)).paint(&painter, icon);

    const QPoint origin = textOrigin();
    // origin.x() already holds the left padding, the icon frame and the gap, so taking off the
    // right padding gives the same text width as in cardSize.
    const auto layout = layOutText(std::max(1, card.width() - origin.x() - paddingX));
    painter.setPen(standardColor(StandardColor::secondary, palette()));
    layout->draw(&painter, origin);
}

int RoadmapChangeCardView::heightForWidth(int width) const
{
    return cardSize(width).height();
}

QSize RoadmapChangeCardView::sizeHint() const
{
    // The largest possible width leaves the text unwrapped, so this is the size of the one-line
    // card.
    return cardSize(QWIDGETSIZE_MAX);
}

QSize RoadmapChangeCardView::minimumSizeHint() const
{
    // Room for the padding, the icon frame and the gap, with none for text; heightForWidth gives
    // the real height at narrow widths.
    return {2 * paddingX + iconFrameWidth + spacing, iconSide() + 2 * paddingY};
}

void RoadmapChangeCardView::resizeEvent(QResizeEvent*)
{
    // The card may be narrower than the widget; it then stays at the left edge and the rest is
    // empty.
    m_card->setGeometry(QRect(QPoint(0, 0), cardSize(width())));
}

} // namespace vosk
