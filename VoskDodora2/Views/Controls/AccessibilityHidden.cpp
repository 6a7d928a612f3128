/*
 * Gives marked widgets an accessible interface without role or children, flagged invisible. Hiding
 * a widget marks it in a shared set, which the factory consults whenever Qt needs an interface for
 * an object.
 */
#include "Views/Controls/AccessibilityHidden.h"

#include "Views/Controls/AccessibleFactoryTargets.h"

#include <QAccessibleWidget>

namespace vosk {
namespace {

MarkedWidgets& hiddenWidgets()
{
    static MarkedWidgets marked;
    return marked;
}

class HiddenAccessible final : public QAccessibleWidget {
public:
    explicit HiddenAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::NoRole)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State hidden = QAccessibleWidget::state();
        hidden.invisible = true;
        hidden.focusable = false;
        return hidden;
    }

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

// Null for an unmarked object leaves it to Qt's other factories and its defaults.
QAccessibleInterface* hiddenAccessible(const QString&, QObject* object)
{
    if (QWidget* widget = hiddenWidgets().find(object))
        return new HiddenAccessible(widget);
    return nullptr;
}

} // namespace

void hideFromAccessibility(QWidget* widget)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(hiddenAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    // The mark must come before the query below: the query may itself make the interface, which
    // then is already a hidden one.
    hiddenWidgets().mark(widget);
    // An interface made before the mark is dropped, so the next one is made hidden.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget);
    // A hidden interface is kept, so hiding a widget twice is harmless.
    if (made && !dynamic_cast<HiddenAccessible*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

bool isHiddenFromAccessibility(QWidget* widget)
{
    // Judged by the interface Qt really hands out, not by the marks.
    return dynamic_cast<HiddenAccessible*>(QAccessible::queryAccessibleInterface(widget)) != nullptr;
}

} // namespace vosk
