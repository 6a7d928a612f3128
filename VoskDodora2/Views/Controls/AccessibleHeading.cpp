#include "Views/Controls/AccessibleHeading.h"

#include "Views/Controls/AccessibleFactoryTargets.h"

#include <QAccessibleWidget>
#include <QLabel>

namespace vosk {

namespace {

MarkedWidgets& headings()
{
    static MarkedWidgets marked;
    return marked;
}

class HeadingAccessible final : public QAccessibleWidget {
public:
    explicit HeadingAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Heading)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name)
            return QAccessibleWidget::text(kind);
        if (const QString name = widget()->accessibleName(); !name.isEmpty())
            return name;
        const auto* label = qobject_cast<const QLabel*>(widget());
        return label ? label->text() : QString();
    }

    // The words of a heading are read as one.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

QAccessibleInterface* accessibleHeading(const QString&, QObject* object)
{
    if (QWidget* widget = headings().find(object))
        return new HeadingAccessible(widget);
    return nullptr;
}

} // namespace

void markAsHeading(QWidget* widget)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleHeading);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    headings().mark(widget);
    // A widget has its interface made as soon as its name or text is set; one
    // made before the mark is dropped, so the next is made as a heading.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget);
    if (made && made->role() != QAccessible::Heading)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace vosk
