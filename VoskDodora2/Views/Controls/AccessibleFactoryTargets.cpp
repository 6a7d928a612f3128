#include "Views/Controls/AccessibleFactoryTargets.h"

#include <QThread>
#include <QWidget>

namespace vosk {

void MarkedWidgets::mark(QWidget* widget)
{
    Q_ASSERT(QThread::currentThread() == widget->thread());
    if (m_marked.contains(widget))
        return;
    m_marked.insert(widget);
    // No context object: the widget is already being destroyed when it tells.
    QObject::connect(widget, &QObject::destroyed, [this](QObject* gone) { m_marked.remove(gone); });
}

QWidget* MarkedWidgets::find(const QObject* object) const
{
    // Only a marked address is cast: it is known to be a widget of ours.
    return m_marked.contains(object) ? static_cast<QWidget*>(const_cast<QObject*>(object)) : nullptr;
}

} // namespace vosk
