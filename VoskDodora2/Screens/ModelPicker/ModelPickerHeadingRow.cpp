/*
 * Lays out and paints a row with a title, an optional second line in the caption font and a
 * chevron at the right edge. sizeHint() and paintEvent() compute the same arrangement separately
 * from the same spacings and fonts, so a change to one has to be made in the other. The title is
 * kept as the button's text, and the heading and subtitle do not change after construction.
 */
#include "Screens/ModelPicker/ModelPickerHeadingRow.h"

#include "Screens/ModelPicker/ModelPickerStyle.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace vosk {

namespace {

constexpr int headingLineSpacing = 2;
constexpr int chevronSpacing = 8;

int headingChevronSide()
{
    // The chevron is a square as high as the footnote font's ascent, so it grows with the text
    // style.
    return QFontMetrics(ModelPickerStyle::footnote(QFont::DemiBold)).ascent();
}

} // namespace

ModelPickerHeadingRow::ModelPickerHeadingRow(ModelPickerHeading heading, std::optional<QString> subtitle,
                                             QWidget* parent)
    : ModelPickerRowButton(parent)
    , m_heading(heading)
    , m_subtitle(std::move(subtitle))
{
    setFont(ModelPickerStyle::body(QFont::Medium));
    setText(title(heading));
    // The subtitle is joined to the name, so a screen reader speaks both lines as one.
    setAccessibleName(m_subtitle ? title(heading) + QStringLiteral(", ") + *m_subtitle : title(heading));
    setAccessibleDescription(QStringLiteral("Shows its models"));
}

QSize ModelPickerHeadingRow::sizeHint() const
{
    const QFontMetrics titleMetrics(font());
    int height = titleMetrics.height();
    int width = titleMetrics.horizontalAdvance(text());
    if (m_subtitle) {
        // The second line adds its own height and the gap; the row is as wide as the wider of the
        // two lines.
        const QFontMetrics captionMetrics(ModelPickerStyle::caption());
        height += headingLineSpacing + captionMetrics.height();
        width = std::max(width, captionMetrics.horizontalAdvance(*m_subtitle));
    }
    // A title of 20 and a caption of 16 make 20 + 2 + 16 = 38, which the minimum raises to 44.
    return {width + chevronSpacing + headingChevronSide(), std::max(minimumRowHeight, height)};
}

void ModelPickerHeadingRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintRowBackground(painter, false);
    const int chevron = headingChevronSide();
    // The chevron's space is taken off first, so long text is cut before it can run under the
    // mark; a very narrow row leaves 0.
    const int textWidth = std::max(0, width() - chevronSpacing - chevron);
    const QFontMetrics titleMetrics(font());
    const QFont captionFont = ModelPickerStyle::caption();
    const QFontMetrics captionMetrics(captionFont);
    const int textHeight = titleMetrics.height() + (m_subtitle ? headingLineSpacing + captionMetrics.height() : 0);
    // Centres both lines as one block: 38 of text in a row of 44 starts at 3, and the subtitle
    // then starts at 3 + 20 + 2 = 25.
    int y = (height() - textHeight) / 2;

    painter.setPen(ModelPickerStyle::primary(this));
    painter.setFont(font());
    painter.drawText(QRect(0, y, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(text(), Qt::ElideRight, textWidth));
    if (m_subtitle) {
        y += titleMetrics.height() + headingLineSpacing;
        painter.setPen(ModelPickerStyle::secondary(this));
        painter.setFont(captionFont);
        painter.drawText(QRect(0, y, textWidth, captionMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         captionMetrics.elidedText(*m_subtitle, Qt::ElideRight, textWidth));
    }
    // Placed against the row's right edge and centred on its full height, whether or not there is
    // a subtitle.
    const QRect mark(width() - chevron, (height() - chevron) / 2, chevron, chevron);
    SystemSymbols::icon(QStringLiteral("chevron.right"), ModelPickerStyle::tertiary(this)).paint(&painter, mark);
}

} // namespace vosk
