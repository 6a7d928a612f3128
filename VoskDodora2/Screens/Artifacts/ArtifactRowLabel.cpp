/*
 * Lays out and paints one file's icon, name, size and chevron by hand, without child widgets.
 * partsFor() is the single source of the geometry: painting and the shortened name both go through
 * parts(), and the row places its button from the same rectangles. The size hints add up the same
 * constants, so a change to the layout has to be made in both places.
 */
#include "Screens/Artifacts/ArtifactRowLabel.h"

#include "Views/Formatting/ByteCountText.h"
#include "Views/Style/HierarchicalColor.h"

#include "Views/Style/TextStyles.h"
#include "Views/Symbols/FileIcons.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace vosk {

namespace {

QFont weighted(QFont font, QFont::Weight weight)
{
    font.setWeight(weight);
    return font;
}

} // namespace

// Works inward from both edges and gives the texts what is left. For 400 by 48 with text heights
// 20 and 14, the icon is at x 0, the chevron at 390 and the placeholder at 390 - 12 - 32 = 346.
// The texts run from 40 to 346 - 12 - 8 - 12 = 314, so they are 274 wide. Their block is 38 high
// and starts at 24 - 19 = 5, which puts the size at 29.
ArtifactRowLabel::Geometry ArtifactRowLabel::partsFor(const QSize& size, int nameHeight, int sizeHeight)
{
    const int centreY = size.height() / 2;
    Geometry laid;
    laid.icon = QRect(0, centreY - iconSide / 2, iconSide, iconSide);
    laid.chevron = QRect(size.width() - chevronWidth, 0, chevronWidth, size.height());
    laid.placeholder = QRect(laid.chevron.left() - spacing - placeholderSide, centreY - placeholderSide / 2,
                                 placeholderSide, placeholderSide);
    // The texts end where the spacer of at least minimumGap begins.
    const int textLeft = laid.icon.right() + 1 + spacing;
    const int textRight = laid.placeholder.left() - spacing - minimumGap - spacing;
    // Below the minimum width the difference turns negative; zero keeps the rectangles empty
    // instead.
    const int textWidth = std::max(0, textRight - textLeft);
    const int textTop = centreY - (nameHeight + lineSpacing + sizeHeight) / 2;
    laid.name = QRect(textLeft, textTop, textWidth, nameHeight);
    laid.size = QRect(textLeft, textTop + nameHeight + lineSpacing, textWidth, sizeHeight);
    return laid;
}

QString ArtifactRowLabel::byteCountText(qint64 byteCount)
{
    return ByteCountText::fileSize(byteCount);
}

ArtifactRowLabel::ArtifactRowLabel(ArtifactItem item, QWidget* parent)
    : QWidget(parent)
    , m_item(std::move(item))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    applyAccessibleName();
}

QString ArtifactRowLabel::fileName() const
{
    return QFileInfo(m_item.fileURL).fileName();
}

QFont ArtifactRowLabel::nameFont() const
{
    return weighted(TextStyles::monospacedFont(TextStyle::Body), QFont::Medium);
}

QFont ArtifactRowLabel::sizeFont() const
{
    return TextStyles::monospacedFont(TextStyle::Caption2);
}

ArtifactRowLabel::Geometry ArtifactRowLabel::parts() const
{
    return partsFor(size(), QFontMetrics(nameFont()).height(), QFontMetrics(sizeFont()).height());
}

// Measures with the font and width that paintEvent() draws with, so the cut name fits its
// rectangle.
QString ArtifactRowLabel::shownName() const
{
    return QFontMetrics(nameFont()).elidedText(fileName(), Qt::ElideMiddle, parts().name.width());
}

// The width is the minimum of 126 plus the full name, enough to show it uncut. The tallest part
// sets the height: with texts of 38 that is 38 + 16 = 54, and it never falls below 32 + 16 = 48
// because of the placeholder.
QSize ArtifactRowLabel::sizeHint() const
{
    const int texts = QFontMetrics(nameFont()).height() + lineSpacing + QFontMetrics(sizeFont()).height();
    const int height = std::max({iconSide, placeholderSide, texts}) + 2 * paddingY;
    const int width = iconSide + spacing + QFontMetrics(nameFont()).horizontalAdvance(fileName()) + spacing + minimumGap
                      + spacing + placeholderSide + spacing + chevronWidth;
    return {width, height};
}

// 28 + 36 + 8 + 32 + 12 + 10 = 126, the width at which partsFor() leaves exactly nothing for the
// texts.
QSize ArtifactRowLabel::minimumSizeHint() const
{
    return {iconSide + 3 * spacing + minimumGap + placeholderSide + spacing + chevronWidth, sizeHint().height()};
}

void ArtifactRowLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Geometry shown = parts();
    const QColor secondary = standardColor(StandardColor::secondary, palette());

    // The file's symbol at the body size, its colour left out.
    const QFont iconFont = weighted(TextStyles::font(TextStyle::Body), QFont::DemiBold);
    // The symbol grows with the text style's ascent but stops at the icon's side, so large fonts
    // can't push it into the name.
    const int iconExtent = std::min(iconSide, QFontMetrics(iconFont).ascent());
    const QIcon icon = SystemSymbols::icon(FileIcons::symbolAndColor(fileName()).symbol, secondary);
    icon.paint(&painter, QRect(shown.icon.center() - QPoint(iconExtent / 2, iconExtent / 2), QSize(iconExtent, iconExtent)));

    painter.setFont(nameFont());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(shown.name, Qt::AlignLeft | Qt::AlignVCenter, shownName());
    painter.setFont(sizeFont());
    painter.setPen(secondary);
    painter.drawText(shown.size, Qt::AlignLeft | Qt::AlignVCenter, byteCountText(m_item.byteCount));

    const QFont chevronFont = weighted(TextStyles::font(TextStyle::Footnote), QFont::DemiBold);
    const int chevronExtent = std::min(chevronWidth, QFontMetrics(chevronFont).ascent());
    const QIcon chevron = SystemSymbols::icon(QStringLiteral("chevron.right"), HierarchicalColor::tertiary(palette()));
    chevron.paint(&painter, QRect(shown.chevron.center() - QPoint(chevronExtent / 2, chevronExtent / 2),
                                  QSize(chevronExtent, chevronExtent)));
}

// Both hints are measured from fonts, and layouts keep hints until they are told to ask again.
void ArtifactRowLabel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ApplicationFontChange || event->type() == QEvent::FontChange)
        updateGeometry();
}

// Runs once, from the constructor, as the item doesn't change afterwards. ArtifactRow copies the
// name right after making the label.
void ArtifactRowLabel::applyAccessibleName()
{
    setAccessibleName(fileName() + QStringLiteral(", ") + byteCountText(m_item.byteCount));
}

} // namespace vosk
