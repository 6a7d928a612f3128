/*
 * Shows one picture of a run and turns taps and keys on it into a request to open or close it.
 * bind sets the key, the bytes and the expansion, and takes a finished decode from the shared
 * image store. Without one, a visible view asks for decoding at once and a hidden one in
 * showEvent. The store's signal then leads to decodedPicture, which fades the picture in. Layout,
 * painting and hit testing share frameRect, so they agree on the picture's place.
 */
#include "Screens/SubAgents/RunSheet/TraceImageView.h"

#include "Views/Animation/Transition.h"
#include "Views/Style/ContinuousRoundedRect.h"
#include "Views/Style/HierarchicalColor.h"
#include "Core/SubAgentRuns/RunSheet/AgentRunSheetRules.h"

#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace vosk {

namespace {

namespace Rules = AgentRunSheetRules;

constexpr std::chrono::milliseconds fadeDuration(200);
constexpr double borderWidth = 0.5;

} // namespace

TraceImageView::TraceImageView(TraceImages& images, QWidget* parent)
    : QWidget(parent)
    , m_images(images)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(tr("Screenshot"));
    connect(&m_images, &TraceImages::decodedPicture, this, &TraceImageView::decodedPicture);
    refreshAccessibility();
}

void TraceImageView::bind(const TraceImages::Key& key, const QByteArray& data, bool isExpanded)
{
    // A bind that only changes the expansion keeps the decoded picture and lets a running fade go
    // on.
    const bool samePicture = key == m_key && data == m_data;
    m_key = key;
    m_data = data;
    m_isExpanded = isExpanded;
    if (!samePicture) {
        m_image = m_images.decoded(key, data);
        // A fade left over from the former picture would go on changing the opacity of the new
        // one.
        if (m_fade)
            m_fade->stop();
        m_opacity = 1;
        if (isVisible())
            m_images.request(key, data);
    }
    refreshAccessibility();
    updateGeometry();
    update();
}

std::optional<QImage> TraceImageView::image() const
{
    // An empty optional means not decoded yet, a null image means the bytes are no picture;
    // callers see both as no picture.
    if (!m_image || m_image->isNull())
        return std::nullopt;
    return m_image;
}

QRect TraceImageView::frameRect() const
{
    return frameRect(width());
}

QRect TraceImageView::frameRect(int width) const
{
    const std::optional<QImage> picture = image();
    if (!picture)
        return {0, 0, int(Rules::placeholderWidth), int(Rules::placeholderHeight)};
    const QSizeF size = picture->size();
    const double frameWidth = Rules::pictureFrameWidth(width, size, m_isExpanded);
    // The height follows the picture's proportions: 800 × 400 in a frame 300 wide gives 300 * 400
    // / 800 = 150. The lower bound of 1 prevents a division by zero.
    const double height = frameWidth * std::max(size.height(), 1.0) / std::max(size.width(), 1.0);
    return {0, 0, int(std::round(frameWidth)), int(std::round(height))};
}

int TraceImageView::heightForWidth(int width) const
{
    return frameRect(width).height();
}

QSize TraceImageView::sizeHint() const
{
    return {int(Rules::placeholderWidth), heightForWidth(width())};
}

QSize TraceImageView::minimumSizeHint() const
{
    return {0, 0};
}

void TraceImageView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Picks up the request that bind left out while the view was hidden; a view never bound has
    // null bytes and asks for nothing.
    if (!m_image && !m_data.isNull())
        m_images.request(m_key, m_data);
}

void TraceImageView::decodedPicture(int stepID, int index)
{
    // The store's signal reaches every view connected to it, so each picks out its own step and
    // index, and a view that has its picture ignores repeats.
    if (m_image || stepID != m_key.stepID || index != m_key.index)
        return;
    m_image = m_images.decoded(m_key, m_data);
    if (!m_image)
        return;
    if (!m_image->isNull()) {
        QVariantAnimation* fade = Transition::timed(fadeDuration, QEasingCurve::OutCubic)(this);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_opacity = value.toDouble();
            update();
        });
        // Set before the first frame of the fade, so that the picture does not flash at full
        // opacity.
        m_opacity = 0;
        m_fade = fade;
        // The animation deletes itself when it ends; m_fade is a QPointer and then reads as null,
        // which bind checks.
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
    updateGeometry();
    update();
    emit pictureArrived();
}

void TraceImageView::refreshAccessibility()
{
    setAccessibleDescription(Rules::pictureHint(m_isExpanded));
}

void TraceImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF frame = frameRect();
    const QPainterPath outline = ContinuousRoundedRect::path(frame, cornerRadius);
    const std::optional<QImage> picture = image();
    if (!picture) {
        painter.fillPath(outline, HierarchicalColor::quaternary(palette()));
        return;
    }
    // Set before save(), so it still holds after restore() and the border fades together with the
    // picture.
    painter.setOpacity(m_opacity);
    painter.save();
    painter.setClipPath(outline);
    painter.drawImage(frame, *picture);
    painter.restore();
    // The border lies inside the outline.
    const QPainterPath inner = ContinuousRoundedRect::path(
        frame.adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2), cornerRadius);
    // The path is inset by half the pen's width, 0.25 on each side, so the stroke's outer edge
    // meets the outline.
    painter.setPen(QPen(HierarchicalColor::separator(palette()), borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(inner);
    if (hasFocus()) {
        painter.setOpacity(1);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawPath(outline);
    }
}

void TraceImageView::mousePressEvent(QMouseEvent* event)
{
    // Only the picture's frame takes the tap; beside it the press goes to the row.
    if (event->button() == Qt::LeftButton && frameRect().contains(event->position().toPoint())) {
        // Accepting the press brings the release to this widget too; the toggle waits for that
        // release, so letting go outside the frame does nothing.
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TraceImageView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && frameRect().contains(event->position().toPoint())) {
        emit toggleRequested();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void TraceImageView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit toggleRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace vosk
