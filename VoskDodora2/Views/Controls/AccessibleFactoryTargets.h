#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class QWidget;

namespace vosk {

// How an accessibility factory of ours tells its own widgets from the rest.
// Qt asks every installed factory about every object an assistive technology
// meets, the web engine's among them, and some of those are of classes built
// without run-time type information: a factory must not call into an object
// (a cast, a property) before it knows the object is one of its own.

// The object as a Widget when Qt asks about the class Widget itself (its walk
// names each class of the object in turn, most derived first), or null.
template <class Widget>
Widget* askedAboutClass(const QString& className, QObject* object)
{
    if (className != QLatin1String(Widget::staticMetaObject.className()))
        return nullptr;
    return static_cast<Widget*>(object);
}

// Widgets marked for one factory, recognised by their address alone. A
// widget leaves the marks when it is destroyed. GUI thread only.
class MarkedWidgets final {
public:
    void mark(QWidget* widget);
    // The widget when the object is a marked one, or null.
    QWidget* find(const QObject* object) const;

private:
    QSet<const QObject*> m_marked;
};

} // namespace vosk
