/*
 * Lays a review out from both ends of a fixed-size card. The stars and the title push a running
 * top downwards by the heights their helpers return, the author is anchored to the foot, and the
 * body gets the space left between them. All helpers work in the card's own coordinates, so the
 * same code serves a widget's painter and a picture.
 */
#include "Screens/Rating/ReviewCard.h"

#include "Views/Style/ContinuousRoundedRect.h"
#include "Views/Style/HierarchicalColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace vosk {

namespace {

constexpr double starSpacing = 2;
constexpr double titleGap = 4;
constexpr double bodyGap = 2;
constexpr double authorGap = 4;

} // namespace

ReviewCard::ReviewCard(AppStoreReview review, int bodyLines, QSizeF size)
    : m_review(std::move(review))
    , m_bodyLines(bodyLines)
    , m_size(size)
{
}

QString ReviewCard::accessibleLabel(const AppStoreReview& review)
{
    return QString::number(review.rating) + QStringLiteral(" out of 5 stars. ") + review.title + QStringLiteral(". ")
        + review.body + QStringLiteral(". ") + review.author;
}

QStringList ReviewCard::starSymbols(qint64 rating)
{
    QStringList symbols;
    // A rating of 4 gives four filled stars and an outlined one. There are five symbols whatever
    // the rating: 0 or less fills none and more than 5 fills all.
    for (int star = 1; star <= 5; ++star)
        symbols.append(star <= rating ? QStringLiteral("star.fill") : QStringLiteral("star"));
    return symbols;
}

QPixmap ReviewCard::render(const QPalette& palette, const QColor& tint, qreal devicePixelRatio) const
{
    // The picture is sized in device pixels: a card of 260 by 120 at ratio 2 takes 520 by 240.
    // Setting the ratio before the painter is made lets paint go on working in card units.
    QPixmap picture((m_size * devicePixelRatio).toSize());
    picture.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap's content is undefined; clearing it keeps the corners outside the rounded tile
    // see-through.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    paint(painter, palette, tint);
    return picture;
}

void ReviewCard::paint(QPainter& painter, const QPalette& palette, const QColor& tint) const
{
    // The clip, font, pen and render hint set below would otherwise stay on the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(QPointF(0, 0), m_size);
    const QPainterPath outline = ContinuousRoundedRect::path(tile, cornerRadius);
    painter.fillPath(outline, palette.color(QPalette::AlternateBase));
    painter.setClipPath(outline);

    double top = inset + paintStars(painter, inset, tint);
    // A missing title takes neither its line nor its gap, so the body moves up.
    if (!m_review.title.isEmpty()) {
        QFont titleFont = TextStyles::font(TextStyle::Subheadline);
        titleFont.setWeight(QFont::DemiBold);
        top += titleGap;
        top += paintLine(painter, top, titleFont, palette.color(QPalette::WindowText), m_review.title);
    }
    const QFont authorFont = TextStyles::font(TextStyle::Caption);
    // With a card 120 high and an author line of 14, the author starts at 120 - 12 - 14 = 94 and
    // the body must end by 90.
    const double authorTop = m_size.height() - inset - QFontMetricsF(authorFont).height();
    paintBody(painter, top + bodyGap, authorTop - authorGap, standardColor(StandardColor::secondary, palette));
    paintLine(painter, authorTop, authorFont, HierarchicalColor::tertiary(palette), m_review.author);
    painter.restore();
}

double ReviewCard::paintStars(QPainter& painter, double top, const QColor& tint) const
{
    const double side = QFontMetricsF(TextStyles::font(TextStyle::Caption2)).height();
    double left = inset;
    for (const QString& symbol : starSymbols(m_review.rating)) {
        SystemSymbols::icon(symbol, tint).paint(&painter, QRectF(left, top, side, side).toAlignedRect());
        left += side + starSpacing;
    }
    return side;
}

double ReviewCard::paintLine(
    QPainter& painter, double top, const QFont& font, const QColor& color, const QString& text) const
{
    const QFontMetricsF metrics(font);
    const double width = m_size.width() - 2 * inset;
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(inset, top, width, metrics.height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
        metrics.elidedText(text, Qt::ElideRight, width));
    // The full line height is returned whatever the text, so what follows doesn't depend on how
    // much was cut.
    return metrics.height();
}

// The body wraps to at most its lines, and to no more than fit above the
// author; the last line shown ends in an ellipsis when text is left over.
void ReviewCard::paintBody(QPainter& painter, double top, double bottom, const QColor& color) const
{
    const QFont font = TextStyles::font(TextStyle::Footnote);
    const QFontMetricsF metrics(font);
    const double width = m_size.width() - 2 * inset;
    // The layout only finds where lines break; each line is drawn by hand so that the last one can
    // be swapped for a shortened text.
    QTextLayout layout(m_review.body, font);
    QTextOption option;
    // A word wider than the card is broken inside rather than running over the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = top;
    painter.setFont(font);
    painter.setPen(color);
    for (int line = 0; line < m_bodyLines && y + metrics.height() <= bottom + 0.5; ++line) {
        QTextLine textLine = layout.createLine();
        if (!textLine.isValid())
            break;
        textLine.setLineWidth(width);
        // In the same example the line at 65 is the last, as 65 + 30 = 95 is past 90.5.
        const bool isLastShown = line + 1 == m_bodyLines || y + 2 * metrics.height() > bottom + 0.5;
        const int end = textLine.textStart() + textLine.textLength();
        QString text = m_review.body.mid(textLine.textStart(), textLine.textLength());
        // The shortened text is cut from all the rest of the body, not just this line, so it fills
        // the width before the ellipsis. simplified() turns line breaks into spaces, since it is
        // drawn as a single line.
        if (isLastShown && end < m_review.body.size())
            text = metrics.elidedText(m_review.body.mid(textLine.textStart()).simplified(), Qt::ElideRight, width);
        // Drawing at a point places the baseline, hence the ascent added to the line's top.
        painter.drawText(QPointF(inset, y + metrics.ascent()), text.trimmed());
        y += metrics.height();
    }
    layout.endLayout();
}

} // namespace vosk
