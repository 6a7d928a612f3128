/*
 * Draws a single-line title that shrinks, then elides, to fit its width, and cross-fades when the
 * title changes. m_title holds the full title, while the label's own text and font hold the fitted
 * result, which fit() remakes on each new title and each resize. During a fade paintEvent() draws
 * the old and new text itself; otherwise QLabel paints.
 */
#include "Screens/Workspace/WorkspaceLoneChatTitle.h"

#include "Views/Animation/ReducedMotion.h"
#include "Views/Animation/SpringAnimation.h"
#include "Views/Style/TextStyles.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace vosk {

double WorkspaceLoneChatTitle::fittingScale(double textWidth, double room)
{
    if (textWidth <= room || textWidth <= 0)
        return 1;
    // Text 200 wide in a room of 160 gets 0.8. Text 400 wide would need 0.4, so it stays at 0.72
    // and fit() elides the rest.
    return std::max(minimumScale, room / textWidth);
}

WorkspaceLoneChatTitle::WorkspaceLoneChatTitle(const QString& title, QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setAlignment(Qt::AlignCenter);
    // With the width ignored, a long title cannot push its neighbours aside; the layout decides
    // the room and fit() adapts.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setTitle(title);
}

void WorkspaceLoneChatTitle::setTitle(const QString& title)
{
    // The check for empty text lets a title through that equals m_title but has nothing drawn yet.
    if (title == m_title && !text().isEmpty())
        return;
    // Text and font must be taken before fit(), which overwrites both.
    const QString shownText = text();
    const QFont shownFont = font();
    m_title = title;
    setAccessibleName(title);
    fit();
    fadeFrom(shownText, shownFont);
}

double WorkspaceLoneChatTitle::fadeProgress() const
{
    // A spring may swing past its end value, and the painter's opacity has to stay within 0 and 1.
    return m_fade ? std::clamp(m_fade->currentValue().toDouble(), 0.0, 1.0) : 1.0;
}

void WorkspaceLoneChatTitle::fadeFrom(const QString& shownText, const QFont& shownFont)
{
    // Deleting clears the guarded pointer, so each early return below leaves no fade and the new
    // title shows at once.
    delete m_fade.data();
    if (shownText.isEmpty() || !isVisible() || ReducedMotion::shared().isOn())
        return;
    m_leavingText = shownText;
    m_leavingFont = shownFont;
    m_fade = new SpringAnimation(fadeSpringResponse, fadeSpringDamping, this);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(m_fade, &QVariantAnimation::finished, this, [this] {
        // Cleared before the repaint is asked for, so that paint already goes through QLabel.
        m_fade = nullptr;
        update();
    });
    m_fade->start(QAbstractAnimation::DeleteWhenStopped);
}

QSize WorkspaceLoneChatTitle::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

void WorkspaceLoneChatTitle::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    fit();
}

void WorkspaceLoneChatTitle::paintEvent(QPaintEvent* event)
{
    if (!m_fade) {
        QLabel::paintEvent(event);
        return;
    }
    const double shown = fadeProgress();
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.setOpacity(1 - shown);
    painter.setFont(m_leavingFont);
    painter.drawText(contentsRect(), int(alignment()), m_leavingText);
    painter.setOpacity(shown);
    painter.setFont(font());
    painter.drawText(contentsRect(), int(alignment()), text());
}

void WorkspaceLoneChatTitle::fit()
{
    // Measured at the full headline size, not the label's present font; otherwise each resize
    // would shrink an already shrunken title, and it could not grow back.
    const QFont headline = TextStyles::font(TextStyle::Headline);
    const double room = contentsRect().width();
    m_scale = fittingScale(QFontMetricsF(headline).horizontalAdvance(m_title), room);
    QFont drawn = headline;
    // A font set in pixels reports a point size of -1 and is scaled in pixels instead, rounded
    // down but at least 1: 17 at 0.72 gives 12.
    if (headline.pointSizeF() > 0)
        drawn.setPointSizeF(headline.pointSizeF() * m_scale);
    else
        drawn.setPixelSize(std::max(1, int(headline.pixelSize() * m_scale)));
    setFont(drawn);
    setText(QFontMetricsF(drawn).elidedText(m_title, Qt::ElideRight, room));
}

} // namespace vosk
