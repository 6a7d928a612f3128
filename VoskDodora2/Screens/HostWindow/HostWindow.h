#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace vosk {

class IntegrationServices;
class WindowMenuCommands;

// The application window a screen stands in, as the app shell makes it: the
// scene id its remembered state and its links go by, and its menu bar. The
// screens reach the shell only through it.
class HostWindow {
public:
    // The window that holds the widget; none for a widget in a sheet or
    // outside the application's windows.
    static HostWindow* holding(const QWidget* widget);
    static std::optional<QString> sceneIDHolding(const QWidget* widget);

    virtual const QString& sceneID() const = 0;
    // None while the window has no menu bar.
    virtual WindowMenuCommands* menuCommands() const = 0;
    // The app's integrations that the window's screens and sheets show;
    // none for a window made without them.
    virtual IntegrationServices* integrations() const { return nullptr; }

protected:
    ~HostWindow() = default;
};

} // namespace vosk
