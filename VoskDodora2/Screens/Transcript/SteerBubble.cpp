/*
 * Lays out and paints a message bubble whose look follows one number, m_delivered, running from 0
 * (waiting) to 1 (delivered). A new item goes through applyItem, which refreshes the label and its
 * geometry, while setItem moves m_delivered at once or by a spring. The label's geometry is the
 * one record of where the bubble lies: layOut sets it, and painting and frame reporting read it
 * back through bubbleRect. Width is settled first, then the height the wrapped text needs at that
 * width.
 */
#include "Screens/Transcript/SteerBubble.h"

#include "Views/Animation/SpringAnimation.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"
#include "Screens/Transcript/FrameInWindowReporter.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace vosk {
namespace {

const QString symbolName = QStringLiteral("steeringwheel");

// The app's common spring for looks that change in place.
constexpr double changeResponse = 0.38;
constexpr double changeDampingFraction = 0.86;

constexpr double dashedAlpha = 0.3;
constexpr double solidAlpha = 0.15;
// Counted in pen widths: with the pen of 1 used here, dashes of 5 and gaps of 4.
const QList<qreal> dashPattern{5, 4};

// Scaling to nothing would be a singular transform.
constexpr double smallestSymbolScale = 0.00001;

QFont symbolFont()
{
    QFont font = TextStyles::font(TextStyle::Caption);
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

SteerBubble::SteerBubble(Item item, FrameCallback onBubbleFrameChange, QWidget* parent)
    : QWidget(parent)
    , m_item(std::move(item))
    , m_text(new QLabel(this))
    , m_delivered(m_item.isDelivered ? 1 : 0)
    , m_reporter(new FrameInWindowReporter(this, [this] { return QRectF(bubbleRect()); }, std::move(onBubbleFrameChange)))
{
    // Markup typed in a message is shown as written, not interpreted.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setFont(TextStyles::font(TextStyle::Body));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    applyItem();
}

void SteerBubble::setItem(Item item, bool animated)
{
    if (item == m_item)
        return;
    // Compared before the item is moved in, as m_item holds the old state only until then.
    const bool deliveryChanged = item.isDelivered != m_item.isDelivered;
    m_item = std::move(item);
    applyItem();
    if (!deliveryChanged)
        return;
    // A spring still running would go on writing m_delivered against the new target. The QPointer
    // is null once a finished spring has deleted itself, so the delete is then harmless.
    delete m_deliveryAnimation.data();
    const double target = m_item.isDelivered ? 1 : 0;
    if (!animated) {
        m_delivered = target;
        update();
        return;
    }
    auto* animation = new SpringAnimation(changeResponse, changeDampingFraction, this);
    // Starts from the value now shown, so a change in the middle of a spring carries on without a
    // jump.
    animation->setStartValue(m_delivered);
    animation->setEndValue(target);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_delivered = value.toDouble();
        update();
    });
    m_deliveryAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void SteerBubble::setRegularWidth(bool regular)
{
    if (regular == m_regularWidth)
        return;
    m_regularWidth = regular;
    updateGeometry();
    layOut();
}

void SteerBubble::applyItem()
{
    m_text->setText(m_item.steer.text);
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::WindowText, m_item.isDelivered ? this->palette().color(QPalette::WindowText)
                                                              : standardColor(StandardColor::secondary, this->palette()));
    m_text->setPalette(palette);
    setAccessibleName((m_item.isDelivered ? tr("Steered: ") : tr("Waiting to steer: ")) + m_item.steer.text);
    updateGeometry();
    layOut();
    update();
}

QRectF SteerBubble::bubbleFrame() const
{
    return m_reporter->frame();
}

int SteerBubble::symbolSide() const
{
    return QFontMetrics(symbolFont()).height();
}

int SteerBubble::naturalBubbleWidth() const
{
    // Measured without wrapping: line breaks in the text count, and the longest line gives the
    // width.
    const QSize text = QFontMetrics(m_text->font()).size(Qt::TextExpandTabs, m_item.steer.text);
    return text.width() + 2 * paddingX + 1;
}

// The room left beside the leading space (and the wheel), capped at 540 in
// a regular width; within it the bubble is as wide as its text.
int SteerBubble::bubbleWidth(int width) const
{
    // At width 400 with a wheel of 16, the room is 400 - 60 - 8 = 332, less 24 for the wheel and
    // its gap, so 308. At 800 the regular cap of 540 takes over. A very narrow widget gives 0,
    // never a negative width.
    int room = width - minimumLeadingSpace - spacing;
    if (m_item.isDelivered)
        room -= symbolSide() + spacing;
    if (m_regularWidth)
        room = std::min(room, regularMaximumWidth);
    return std::max(0, std::min(room, naturalBubbleWidth()));
}

int SteerBubble::bubbleHeight(int bubbleWidth) const
{
    return m_text->heightForWidth(std::max(0, bubbleWidth - 2 * paddingX)) + 2 * paddingY;
}

QRect SteerBubble::bubbleRect() const
{
    return m_text->geometry().adjusted(-paddingX, -paddingY, paddingX, paddingY);
}

int SteerBubble::heightForWidth(int width) const
{
    // A delivered bubble is at least as tall as the wheel beside it.
    return std::max(bubbleHeight(bubbleWidth(width)), m_item.isDelivered ? symbolSide() : 0);
}

QSize SteerBubble::sizeHint() const
{
    // Mirrors bubbleWidth and must change with it: a text 100 wide makes a bubble of 133 and, with
    // a wheel of 16, a hint of 225, from which bubbleWidth gets 133 back.
    int width = minimumLeadingSpace + spacing + std::min(naturalBubbleWidth(), m_regularWidth ? regularMaximumWidth : QWIDGETSIZE_MAX);
    if (m_item.isDelivered)
        width += symbolSide() + spacing;
    return {width, heightForWidth(width)};
}

QSize SteerBubble::minimumSizeHint() const
{
    return {minimumLeadingSpace + spacing + 2 * paddingX, 2 * paddingY + QFontMetrics(m_text->font()).height()};
}

void SteerBubble::layOut()
{
    const int width = bubbleWidth(this->width());
    const int height = bubbleHeight(width);
    const QRect bubble(this->width() - width, (this->height() - height) / 2, width, height);
    m_text->setGeometry(bubble.adjusted(paddingX, paddingY, -paddingX, -paddingY));
    // Reported last, because the reporter reads the bubble from the label geometry just set.
    m_reporter->report();
}

void SteerBubble::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel, so that the outline of width 1 lies inside the bubble rather than
    // across its edge.
    const QRectF bubble = QRectF(bubbleRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor primary = palette().color(QPalette::WindowText);

    // The spring overshoots; the outlines' cross-fade stays within its ends.
    const double delivered = std::clamp(m_delivered, 0.0, 1.0);
    QColor dashedColor = primary;
    // At 0.25 delivered the dashed outline has alpha 0.225 and the solid one 0.0375.
    dashedColor.setAlphaF(static_cast<float>(dashedAlpha * (1 - delivered)));
    QPen dashed(dashedColor, 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    dashed.setDashPattern(dashPattern);
    dashed.setMiterLimit(10);
    painter.setPen(dashed);
    painter.drawRoundedRect(bubble, cornerRadius, cornerRadius);

    QColor solidColor = primary;
    solidColor.setAlphaF(static_cast<float>(solidAlpha * delivered));
    painter.setPen(QPen(solidColor, 1));
    painter.drawRoundedRect(bubble, cornerRadius, cornerRadius);

    // Going back to waiting drops the wheel at once, while the outlines still fade.
    if (!m_item.isDelivered || m_delivered <= 0)
        return;
    const int side = symbolSide();
    const QRectF symbol(bubbleRect().x() - spacing - side, (height() - side) / 2.0, side, side);
    // Taken from the unclamped value, so the wheel may swell past its full size with the spring;
    // only its opacity is held to 1.
    const double scale = std::max(m_delivered, smallestSymbolScale);
    painter.setOpacity(delivered);
    // Moves the origin to the wheel's centre and back, so that it grows from its middle and not
    // from the widget's corner.
    painter.translate(symbol.center());
    painter.scale(scale, scale);
    painter.translate(-symbol.center());
    const QIcon icon = SystemSymbols::icon(symbolName, standardColor(StandardColor::secondary, palette()));
    icon.paint(&painter, symbol.toRect());
}

void SteerBubble::resizeEvent(QResizeEvent*)
{
    layOut();
}

bool SteerBubble::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FontChange:
        m_text->setFont(TextStyles::font(TextStyle::Body));
        applyItem();
        break;
    case QEvent::PaletteChange:
        // Sets the palette on the label alone, so this handler does not raise the same event on
        // the bubble again.
        applyItem();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void SteerBubble::showEvent(QShowEvent*)
{
    layOut();
}

} // namespace vosk
