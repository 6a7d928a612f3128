// The guest services of one stand-in device, as a process of the device:
//   standin-guests --bootstrap DIR --journal FILE --control SOCKET
//                  [--service NAME]... [--port NAME]... [--motion XPC-FORM] [--display ID:WIDTHxHEIGHT@SCALE]
//                  [--x-display NAME --x-authority FILE]
// With an X display, the touches and keys its HID services receive reach that display,
// and the control socket's "resize" changes its size.
// It runs until the control socket is told "quit" or the process is ended.

#include "StandInGuests/GuestServiceHost.h"
#include "StandInGuests/XPCJsonForm.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

using namespace standinguests;

namespace {

// The capabilities a stand-in device reports unless told otherwise.
constexpr const char* defaultMotion =
    R"({"dictionary": {"hingeAngle": {"bool": false}, "deviceMotionState": {"bool": true}}})";

int usage()
{
    std::fputs("usage: standin-guests --bootstrap DIR --journal FILE --control SOCKET [--service NAME]... [--port NAME]... "
               "[--motion XPC-FORM] [--display ID:WIDTHxHEIGHT@SCALE] [--x-display NAME --x-authority FILE]\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    GuestServicePaths paths;
    QStringList services;
    QStringList ports;
    QString motion = QString::fromLatin1(defaultMotion);
    std::shared_ptr<GuestDisplayState> display;
    QString xDisplay;
    QString xAuthority;
    for (qsizetype index = 0; index + 1 < arguments.size(); index += 2) {
        const QString& option = arguments[index];
        const QString& value = arguments[index + 1];
        if (option == QLatin1String("--bootstrap"))
            paths.bootstrapFolder = value;
        else if (option == QLatin1String("--journal"))
            paths.journalFile = value;
        else if (option == QLatin1String("--control"))
            paths.controlSocket = value;
        else if (option == QLatin1String("--service"))
            services.append(value);
        else if (option == QLatin1String("--port"))
            ports.append(value);
        else if (option == QLatin1String("--x-display"))
            xDisplay = value;
        else if (option == QLatin1String("--x-authority"))
            xAuthority = value;
        else if (option == QLatin1String("--motion"))
            motion = value;
        else if (option == QLatin1String("--display")) {
            std::optional<GuestDisplayState> parsed = GuestDisplayState::fromArgument(value);
            if (!parsed)
                return usage();
            display = std::make_shared<GuestDisplayState>(*parsed);
        }
        else
            return usage();
    }
    if (arguments.size() % 2 != 0 || paths.bootstrapFolder.isEmpty() || paths.journalFile.isEmpty() || paths.controlSocket.isEmpty())
        return usage();
    riduzudidoduravavi::XPCObject capabilities;
    try {
        capabilities = XPCJsonForm::fromJson(nlohmann::ordered_json::parse(motion.toStdString()));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "standin-guests: the motion capabilities do not read: %s\n", error.what());
        return 2;
    }
    std::shared_ptr<GuestHIDInput> input;
    std::shared_ptr<GuestDisplayResizer> resizer;
    if (!xDisplay.isEmpty()) {
        std::unique_ptr<GuestDisplayInput> displayInput = GuestDisplayInput::connect(xDisplay, xAuthority);
        if (!displayInput) {
            std::fprintf(stderr, "standin-guests: the display %s takes no input\n", qPrintable(xDisplay));
            return 1;
        }
        input = std::make_shared<GuestHIDInput>(std::move(displayInput));
        resizer = GuestDisplayResizer::connect(xDisplay, xAuthority);
        if (!resizer) {
            std::fprintf(stderr, "standin-guests: the display %s cannot change size\n", qPrintable(xDisplay));
            return 1;
        }
    }
    GuestServiceHost host(paths, services, ports, capabilities, display, input, resizer);
    return host.runControlLoop() ? 0 : 1;
}
