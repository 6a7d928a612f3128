#pragma once

#include <QObject>

#include <memory>

namespace vosk {

// Whether an on-screen keyboard covers part of the window, and when that
// changes. The application's comes from the input method; on a desktop
// without an on-screen keyboard it stays hidden. Main thread only.
class KeyboardVisibility : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool isVisible() const = 0;

    // The input method's panel.
    static std::unique_ptr<KeyboardVisibility> ofInputMethod();

signals:
    void visibleChanged();
};

} // namespace vosk
