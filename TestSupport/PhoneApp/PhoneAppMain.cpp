// The tests' phone app: the stand-in devices' home program, and the
// executable of the app bundles the tests install and launch. It covers the
// X display it is started on (DISPLAY) with a known pattern; "--moving-bar"
// animates a bar so that every frame differs.

#include "PhoneAppWindow.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char* argv[])
{
    // The tests run with the offscreen platform; this program must show on
    // the device's display.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    const bool movingBar = application.arguments().contains(QStringLiteral("--moving-bar"));
    PhoneAppWindow window(movingBar);
    // No window manager runs on a device's display: the window places itself.
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.setGeometry(application.primaryScreen()->geometry());
    window.show();
    window.activateWindow();
    return application.exec();
}
