/*
 * Shows a milestone as a tinted glass bubble at the right edge, with optional pictures tucked
 * behind its top, an optional glyph and, when it can be tapped, a chevron. All geometry comes from
 * place, which heightForWidth and layOut share, so the height promised to the parent layout is the
 * height used. Within the bubble, fixedBubbleWidth and layOutBubble must count the same paddings
 * and gaps, or the title would wrap differently from what was measured. A new glyph or a resize
 * leads to a new layout, a palette change only to new colours.
 */
#include "Screens/Roadmap/RoadmapItemStartBubble.h"

#include "Views/Style/ColorScheme.h"
#include "Screens/Roadmap/RoadmapGlyphImage.h"
#include "Screens/Roadmap/RoadmapSurface.h"
#include "Views/Style/ContinuousRoundedRect.h"
#include "Views/Style/GlassPanel.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"
#include "Screens/Transcript/AttachmentThumbnailsView.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace vosk {
namespace {

// The grouped background one level up from the window's, in each scheme.
QColor secondaryBackground(const QPalette& palette)
{
    return colorSchemeOf(palette) == ColorScheme::dark ? QColor(0x1C, 0x1C, 0x1E) : QColor(0xF2, 0xF2, 0xF7);
}

// Used for the surface's shape and for painting, so the two follow the same corners.
QPainterPath bubbleShape(const QRectF& bounds)
{
    return ContinuousRoundedRect::path(bounds, RoadmapItemStartBubble::cornerRadius);
}

QFont semibold(TextStyle style)
{
    QFont font = TextStyles::font(style);
    font.setWeight(QFont::DemiBold);
    return font;
}

QLabel* textLabel(const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    // Clicks on the text go through to the surface beneath, which handles the tap.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Inside a button face the label would otherwise draw in the button's text role.
    label->setForegroundRole(QPalette::WindowText);
    return label;
}

} // namespace

RoadmapItemStartBubble::RoadmapItemStartBubble(QString title, std::optional<QImage> glyph, QList<QImage> mockupImages,
                                               std::function<void()> onTap, QWidget* parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    if (!mockupImages.isEmpty())
        m_mockups = new AttachmentThumbnailsView(std::move(mockupImages), false, {}, this);

    // Read before onTap is moved into the surface, after which it could no longer be tested.
    const bool tappable = bool(onTap);
    // Made after the pictures, so it is drawn over their lower part.
    m_bubble = RoadmapSurface::make(
        [](const QRectF& bounds) { return bubbleShape(bounds); },
        [this](QPainter& painter, const QWidget& bubble, bool isPressed) { paintBubble(painter, bubble, isPressed); },
        std::move(onTap), this);
    m_bubble->setAccessibleName(accessibilityLabel(title));
    if (tappable)
        m_bubble->setAccessibleDescription(tr("Opens the roadmap"));

    QFont captionFont = semibold(TextStyle::Caption);
    captionFont.setCapitalization(QFont::AllUppercase);
    m_caption = textLabel(captionFont, m_bubble);
    m_caption->setText(tr("Roadmap milestone"));
    m_title = textLabel(semibold(TextStyle::Subheadline), m_bubble);
    m_title->setWordWrap(true);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_title->setText(title);

    if (tappable) {
        // As high as a caption line, so the chevron grows with the font.
        const int side = QFontMetrics(semibold(TextStyle::Caption)).height();
        m_chevron = new QLabel(m_bubble);
        m_chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_chevron->setFixedSize(side, side);
    }
    // The colours need the caption and chevron to exist. setGlyph comes last because it may lay
    // out the bubble, which uses the surface, both labels and the chevron.
    applyColors();
    setGlyph(std::move(glyph));
}

QString RoadmapItemStartBubble::accessibilityLabel(const QString& title)
{
    return tr("Roadmap milestone: %1").arg(title);
}

void RoadmapItemStartBubble::setGlyph(std::optional<QImage> glyph)
{
    // A glyph replacing another keeps its square, so nothing has to be measured or moved.
    if (glyph && m_glyph) {
        m_glyph->setGlyph(std::move(*glyph));
        return;
    }
    if (!glyph && !m_glyph)
        return;
    delete m_glyph;
    m_glyph = nullptr;
    if (glyph) {
        m_glyph = new RoadmapGlyphImage(std::move(*glyph), glyphSide, m_bubble);
        // A child added to a parent that is already visible stays hidden until it is shown.
        m_glyph->show();
    }
    // The glyph's coming or going changes the text width and perhaps the height. updateGeometry
    // tells the parent layout, and layOut rearranges the parts within the present size meanwhile.
    updateGeometry();
    layOut();
}

// The secondary parts follow the palette, light or dark.
void RoadmapItemStartBubble::applyColors()
{
    const QColor secondary = standardColor(StandardColor::secondary, palette());
    // Only the caption's own palette is changed; the title keeps the normal text colour.
    QPalette look = m_caption->palette();
    look.setColor(QPalette::WindowText, secondary);
    m_caption->setPalette(look);
    if (m_chevron) {
        const int side = m_chevron->width();
        // The chevron is a finished pixmap and does not follow the palette by itself, so it is
        // drawn again in the new colour.
        m_chevron->setPixmap(SystemSymbols::icon(QStringLiteral("chevron.right"), secondary).pixmap(side, side));
    }
}

void RoadmapItemStartBubble::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        applyColors();
    QWidget::changeEvent(event);
}

int RoadmapItemStartBubble::fixedBubbleWidth() const
{
    // All of the bubble's width that is not text. The glyph and the chevron each bring one gap, on
    // the side facing the text.
    int fixed = 2 * paddingX;
    if (m_glyph)
        fixed += glyphSide + spacing;
    if (m_chevron)
        fixed += spacing + m_chevron->width();
    return fixed;
}

// The caption and the title each on one line.
int RoadmapItemStartBubble::naturalBubbleWidth() const
{
    // The extra pixel gives the wrapping label some slack over the measured width, so that a title
    // that fits stays on one line.
    const int title = QFontMetrics(m_title->font()).size(0, m_title->text()).width() + 1;
    return fixedBubbleWidth() + std::max(m_caption->sizeHint().width(), title);
}

int RoadmapItemStartBubble::rowHeight(int bubbleWidth) const
{
    // The title's height depends on the width left for it, so the fixed parts are taken off first.
    // The tallest of text, glyph and chevron sets the row.
    const int textWidth = std::max(1, bubbleWidth - fixedBubbleWidth());
    int row = m_caption->sizeHint().height() + textSpacing + m_title->heightForWidth(textWidth);
    if (m_glyph)
        row = std::max(row, glyphSide);
    if (m_chevron)
        row = std::max(row, m_chevron->height());
    return row;
}

RoadmapItemStartBubble::Placement RoadmapItemStartBubble::place(int width) const
{
    Placement placement;
    // The leading space stays free on the left, and pictures and bubble share what remains. In a
    // width smaller than that space the column is 0 and not negative.
    const int column = std::max(0, width - minimumLeadingSpace);
    int y = 0;
    if (m_mockups) {
        const QSize size = m_mockups->sizeHint();
        const int w = std::min(size.width(), column);
        y += mockupsTopPadding;
        // The shift moves the pictures down but is not added to y, so the bubble starts above
        // their lower edge and covers a strip as high as mockupsShift.
        placement.mockups = QRect(width - w, y + mockupsShift, w, size.height());
        y += size.height();
    }
    const int w = std::min(column, naturalBubbleWidth());
    placement.bubble = QRect(width - w, y, w, rowHeight(w) + 2 * paddingY);
    // QRect::bottom is the last row inside: a bubble at y 0 with height 40 has bottom 39, hence
    // the 1.
    placement.height = placement.bubble.bottom() + 1;
    return placement;
}

void RoadmapItemStartBubble::layOut()
{
    const Placement placement = place(width());
    if (m_mockups)
        m_mockups->setGeometry(placement.mockups);
    m_bubble->setGeometry(placement.bubble);
    layOutBubble();
}

void RoadmapItemStartBubble::layOutBubble()
{
    const QRect content = m_bubble->rect().adjusted(paddingX, paddingY, -paddingX, -paddingY);
    // With a content top of 8 and height of 30, a part 20 high starts at 13.
    const auto centred = [&](int height) { return content.top() + (content.height() - height) / 2; };
    int x = content.left();
    if (m_glyph) {
        m_glyph->move(x, centred(glyphSide));
        x += glyphSide + spacing;
    }
    // One past the last column, for the same reason as in place, so that widths can be subtracted
    // directly.
    int textRight = content.right() + 1;
    if (m_chevron) {
        m_chevron->move(textRight - m_chevron->width(), centred(m_chevron->height()));
        textRight -= m_chevron->width() + spacing;
    }
    const int textWidth = std::max(1, textRight - x);
    const int captionHeight = m_caption->sizeHint().height();
    const int titleHeight = m_title->heightForWidth(textWidth);
    // Caption and title are centred as one block, which matters when the glyph or chevron is
    // taller than the text.
    const int top = centred(captionHeight + textSpacing + titleHeight);
    m_caption->setGeometry(x, top, textWidth, captionHeight);
    m_title->setGeometry(x, top + captionHeight + textSpacing, textWidth, titleHeight);
}

void RoadmapItemStartBubble::paintBubble(QPainter& painter, const QWidget& bubble, bool isPressed) const
{
    // Inset by half a pixel on each side, so an edge line along the shape stays within the widget.
    const QPainterPath shape = bubbleShape(QRectF(bubble.rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    GlassPanel::paint(painter, shape, colorSchemeOf(palette()), isPressed);
    QColor tint = secondaryBackground(palette());
    // The tint is partly transparent and goes on after the glass, which stays visible through it.
    tint.setAlphaF(float(glassTintOpacity));
    painter.fillPath(shape, tint);
}

int RoadmapItemStartBubble::heightForWidth(int width) const
{
    return place(width).height;
}

QSize RoadmapItemStartBubble::sizeHint() const
{
    int width = naturalBubbleWidth();
    if (m_mockups)
        width = std::max(width, m_mockups->sizeHint().width());
    // place takes this space off again, so at the hinted width the bubble gets its full natural
    // width and the title does not wrap.
    width += minimumLeadingSpace;
    return {width, heightForWidth(width)};
}

QSize RoadmapItemStartBubble::minimumSizeHint() const
{
    // Counts one caption line and no text width; the true height for a narrow width comes from
    // heightForWidth.
    return {minimumLeadingSpace + fixedBubbleWidth(), 2 * paddingY + m_caption->sizeHint().height()};
}

void RoadmapItemStartBubble::resizeEvent(QResizeEvent*)
{
    layOut();
}

} // namespace vosk
