// The tests' phone app: the stand-in devices' home program, and the
// executable of the app bundles the tests install and launch. It covers the
// X display it is started on (DISPLAY) with a known pattern, at the display's
// size of the moment; "--moving-bar" animates a bar so that every frame differs,
// and "--home" paints the home screen instead, which the devices show until an
// app is launched on them.

#include "PhoneAppWindow.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char* argv[])
{
    // The tests run with the offscreen platform; this program must show on
    // the device's display.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    PhoneAppWindow window({.movingBar = application.arguments().contains(QStringLiteral("--moving-bar")),
                           .home = application.arguments().contains(QStringLiteral("--home"))});
    // No window manager runs on a device's display: the window places itself.
    window.setWindowFlag(Qt::FramelessWindowHint);
    // A display that changes size while the app runs is covered again, as an
    // app follows its screen; X may hand over a new screen object on the way.
    const auto cover = [&window](QScreen* screen) {
        window.setGeometry(screen->geometry());
        QObject::connect(screen, &QScreen::geometryChanged, &window, [&window](const QRect& geometry) { window.setGeometry(geometry); });
    };
    cover(application.primaryScreen());
    QObject::connect(&application, &QGuiApplication::primaryScreenChanged, &window, cover);
    window.show();
    window.activateWindow();
    return application.exec();
}
