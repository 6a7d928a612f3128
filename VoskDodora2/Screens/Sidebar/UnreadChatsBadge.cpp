/*
 * Paints a count in a red capsule that sizes itself to its text. Measuring and painting both take
 * the font from textFont and the digits from text, so the width asked for fits what is drawn. A
 * new count, locale or font first tells the layout that the size may differ and then repaints.
 */
#include "Screens/Sidebar/UnreadChatsBadge.h"

#include "Views/Style/GlassPanel.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vosk {

UnreadChatsBadge::UnreadChatsBadge(int count, QWidget* parent) : QWidget(parent), m_count(count)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // With a fixed policy the layout keeps to sizeHint, so a change of text needs updateGeometry
    // as well as update.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void UnreadChatsBadge::setCount(int count)
{
    if (m_count == count)
        return;
    m_count = count;
    updateGeometry();
    update();
}

QString UnreadChatsBadge::text(int count, const QLocale& locale)
{
    return locale.toString(count);
}

QFont UnreadChatsBadge::textFont() const
{
    QFont caption = TextStyles::font(TextStyle::Caption, font());
    caption.setWeight(QFont::DemiBold);
    return caption;
}

QSize UnreadChatsBadge::sizeHint() const
{
    const QFontMetrics metrics(textFont());
    // Text 5 pixels wide gives 5 + 14 = 19, which is raised to the minimum of 24; text 30 pixels
    // wide gives 44.
    const int width = metrics.horizontalAdvance(text()) + 2 * horizontalInset;
    return {std::max(minimumSide, width), std::max(minimumSide, metrics.height())};
}

void UnreadChatsBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(GlassPanel::capsule(QRectF(rect())), standardColor(StandardColor::red, palette()));
    painter.setPen(Qt::white);
    painter.setFont(textFont());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void UnreadChatsBadge::changeEvent(QEvent* event)
{
    // A new locale can group the digits differently; a new font resizes them.
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::FontChange) {
        updateGeometry();
        update();
    }
    QWidget::changeEvent(event);
}

} // namespace vosk
