#pragma once

#include "RunTask.h"

#include <QAbstractButton>
#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QPoint>
#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

// Driving the application's real widgets the way a person does, through
// QTest's input events, and waiting for what the application does in return.
namespace vosk::screens {

// How long a screen test waits for something to happen before it takes the
// wait for a hang (never a speed goal).
inline constexpr std::chrono::milliseconds screenWait = std::chrono::minutes(1);

// Runs the event loop until the condition holds or a minute passes; whether it holds.
template<class Condition>
bool waitUntil(Condition condition)
{
    return testsupport::waitUntil(condition, screenWait);
}

// The application's windows on screen, the active one first.
inline QList<QWidget*> shownWindows()
{
    QList<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->isWindow())
            windows.append(widget);
    }
    if (QWidget* active = QApplication::activeWindow(); active && windows.removeOne(active))
        windows.prepend(active);
    return windows;
}

// The widget's window in front and active, as before a person clicks into
// it. Without a window manager, the X server hands the focus back late when
// a sheet closes, and a popup opened meanwhile would close with the
// application's deactivation.
inline bool activate(QWidget* widget)
{
    QWidget* window = widget->window();
    window->activateWindow();
    return waitUntil([&] {
        return QApplication::activeWindow() == window && QGuiApplication::applicationState() == Qt::ApplicationActive;
    });
}

// Every shown widget of the type in the shown windows (the windows
// themselves included), with the object name when one is given.
template<class Widget = QWidget>
QList<Widget*> findAll(const QString& objectName = {})
{
    QList<Widget*> found;
    for (QWidget* window : shownWindows()) {
        if (auto* itself = qobject_cast<Widget*>(window); itself && (objectName.isEmpty() || window->objectName() == objectName))
            found.append(itself);
        for (Widget* child : window->findChildren<Widget*>(objectName)) {
            if (child->isVisible())
                found.append(child);
        }
    }
    return found;
}

// The first shown widget of the type (and name); none while there is none.
template<class Widget = QWidget>
Widget* find(const QString& objectName = {})
{
    const QList<Widget*> found = findAll<Widget>(objectName);
    return found.isEmpty() ? nullptr : found.first();
}

// The widget once it is shown; fails the test and gives none when it is not within the wait.
template<class Widget = QWidget>
Widget* waitFor(const QString& objectName = {})
{
    Widget* found = nullptr;
    if (!waitUntil([&] { return (found = find<Widget>(objectName)) != nullptr; }))
        ADD_FAILURE() << "no " << Widget::staticMetaObject.className() << " named \"" << objectName.toStdString() << "\" was shown";
    return found;
}

// The shown button a person finds by its title (or, for an icon, by its
// accessible name); none while there is none.
inline QAbstractButton* findButton(const QString& title)
{
    for (QAbstractButton* button : findAll<QAbstractButton>()) {
        if (button->text() == title || button->accessibleName() == title)
            return button;
    }
    return nullptr;
}

// Keyboard input goes to the widget as to the focused one.
inline void type(QWidget* widget, const QString& text)
{
    widget->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(widget, text);
}

inline void press(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    widget->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(widget, key, modifiers);
}

// A left click at a point of the widget; its middle when none is given.
inline void click(QWidget* widget, std::optional<QPoint> at = std::nullopt)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at.value_or(widget->rect().center()));
}

// The shown question with the title; none (and a failed test) when none is asked.
inline QMessageBox* waitForQuestion(const QString& title)
{
    QMessageBox* found = nullptr;
    if (!waitUntil([&] {
            for (QMessageBox* box : findAll<QMessageBox>()) {
                if (box->text() == title)
                    found = box;
            }
            return found != nullptr;
        }))
        ADD_FAILURE() << "no question \"" << title.toStdString() << "\" was asked";
    return found;
}

// The question's button with the title clicked; whether it has one.
inline bool answerQuestion(QMessageBox* box, const QString& title)
{
    for (QAbstractButton* button : box->buttons()) {
        // Standard buttons may carry a mnemonic.
        if (button->text().remove(u'&') == title) {
            click(button);
            return true;
        }
    }
    ADD_FAILURE() << "the question has no button \"" << title.toStdString() << "\"";
    return false;
}

} // namespace vosk::screens
