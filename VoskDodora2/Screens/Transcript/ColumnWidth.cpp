#include "Screens/Transcript/ColumnWidth.h"

#include <QEvent>
#include <QScrollArea>

namespace vosk {

HorizontalSizeClass horizontalSizeClassFor(int windowWidth)
{
    return windowWidth >= regularWidthMinimum ? HorizontalSizeClass::regular : HorizontalSizeClass::compact;
}

QRect chatColumnFrame(const QRect& offered, HorizontalSizeClass sizeClass)
{
    if (sizeClass != HorizontalSizeClass::regular || offered.width() <= readableColumnWidth)
        return offered;
    const int x = offered.x() + (offered.width() - readableColumnWidth) / 2;
    return {x, offered.y(), readableColumnWidth, offered.height()};
}

int scrollColumnMargin(int measuredWidth, HorizontalSizeClass sizeClass)
{
    if (sizeClass != HorizontalSizeClass::regular)
        return 0;
    return std::max(0, (measuredWidth - readableColumnWidth) / 2);
}

ChatColumnWidth::ChatColumnWidth(QWidget* content, QWidget* parent) : QWidget(parent), m_content(content)
{
    m_content->setParent(this);
    placeContent();
}

void ChatColumnWidth::setSizeClass(HorizontalSizeClass sizeClass)
{
    if (m_sizeClass == sizeClass)
        return;
    m_sizeClass = sizeClass;
    placeContent();
}

QSize ChatColumnWidth::sizeHint() const
{
    return m_content->sizeHint();
}

QSize ChatColumnWidth::minimumSizeHint() const
{
    return m_content->minimumSizeHint();
}

void ChatColumnWidth::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeContent();
}

void ChatColumnWidth::placeContent()
{
    m_content->setGeometry(chatColumnFrame(rect(), m_sizeClass));
}

ScrollColumnWidth::ScrollColumnWidth(QScrollArea* area) : QObject(area), m_area(area)
{
    area->installEventFilter(this);
}

void ScrollColumnWidth::setSizeClass(HorizontalSizeClass sizeClass)
{
    if (m_sizeClass == sizeClass)
        return;
    m_sizeClass = sizeClass;
    // Measured only while regular: the width is taken as it is when it becomes so.
    if (m_sizeClass == HorizontalSizeClass::regular && m_area->testAttribute(Qt::WA_Resized))
        m_width = m_area->width();
    apply();
}

bool ScrollColumnWidth::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == static_cast<QObject*>(m_area) && m_sizeClass == HorizontalSizeClass::regular) {
        m_width = m_area->width();
        apply();
    }
    return QObject::eventFilter(watched, event);
}

void ScrollColumnWidth::apply()
{
    if (!m_area->widget())
        return;
    const int side = margin();
    const QMargins current = m_area->widget()->contentsMargins();
    m_area->widget()->setContentsMargins(side, current.top(), side, current.bottom());
}

} // namespace vosk
