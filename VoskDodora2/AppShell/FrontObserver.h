#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace vosk::AppWindows {

// Tells a live view each time its window becomes the front window, so a
// single live view (a browser page, a simulator stream) can move there. The
// view is held weakly; dropping the observer stops it. Main thread.
class FrontObserver {
public:
    FrontObserver(QWidget* view, std::function<void()> onFront);
    ~FrontObserver();

    FrontObserver(const FrontObserver&) = delete;
    FrontObserver& operator=(const FrontObserver&) = delete;

private:
    QPointer<QWidget> m_view;
    std::function<void()> m_onFront;
    QMetaObject::Connection m_connection;
};

} // namespace vosk::AppWindows
