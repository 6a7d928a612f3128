/*
 * Puts the application's input method behind the abstract interface: visibility is read live at
 * each call, with no copy kept, and the change signal is relayed.
 */
#include "Core/Workspace/KeyboardVisibility.h"

#include <QGuiApplication>
#include <QInputMethod>

namespace vosk {
namespace {

class InputMethodKeyboard final : public KeyboardVisibility {
public:
    InputMethodKeyboard()
    {
        // Signal to signal: Qt's notice is re-emitted as this object's own, until this object is
        // destroyed.
        connect(QGuiApplication::inputMethod(), &QInputMethod::visibleChanged, this,
                &KeyboardVisibility::visibleChanged);
    }

    bool isVisible() const override { return QGuiApplication::inputMethod()->isVisible(); }
};

} // namespace

std::unique_ptr<KeyboardVisibility> KeyboardVisibility::ofInputMethod()
{
    return std::make_unique<InputMethodKeyboard>();
}

} // namespace vosk
