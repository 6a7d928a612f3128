// A stand-in for the simulator service on the real wire: it reads calls on
// descriptor 3 and answers as the test's script in its folder says. The
// folder comes from TARNWICK_FAKE_SERVICE_FOLDER; "starts.log" gets this
// process's id, "calls.log" every call as a JSON line; "script.json" says
// how to answer, read afresh for each call so that a test can change it
// between service processes:
//   "attach": "surface" (default), "error" (with "error": text), "empty"
//             (no surface, no text), "unsealed" (a memory file anyone could
//             resize), "silent" (never answers), "crash"
//   "rotate": "ok" (default: the turned screen follows as a new surface),
//             "unreadable" (the new surface is a memory file anyone could
//             resize), "error" (with "error": text), "silent", "crash"
//   "rotation": the rotation reported after an attach ("rot0" ...)
//   "size": [width, height] of the surface in pixels; points are half.
//   "stall": a selector after whose call (logged first) the service stops
//            reading, its one thread asleep, until "resume" is in the folder.
// An attach's surface shows "screen.png" of the folder as the device's
// display holds it for the rotation: turned back by the rotation.

#include "ServiceWire/SharedSurface.h"
#include "ServiceWire/WireChannel.h"
#include "ServiceWire/WireMessage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTransform>

#include <chrono>
#include <csignal>
#include <memory>
#include <thread>
#include <vector>

#include <sys/eventfd.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using duzudevi::Json;

class FakeService : public QObject {
public:
    explicit FakeService(QString folder)
        : m_folder(std::move(folder))
        , m_channel(3)
    {
        append(QStringLiteral("starts.log"), QByteArray::number(qint64(::getpid())));
        connect(&m_channel, &servicewire::WireChannel::received, this, &FakeService::receive);
        connect(&m_channel, &servicewire::WireChannel::ended, qApp, &QCoreApplication::quit);
    }

private:
    QJsonObject script() const
    {
        QFile file(m_folder + QStringLiteral("/script.json"));
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
    }

    void append(const QString& name, const QByteArray& line) const
    {
        QFile file(m_folder + u'/' + name);
        file.open(QIODevice::WriteOnly | QIODevice::Append);
        file.write(line + '\n');
    }

    void receive(const QByteArray& datagram, const QList<int>& descriptors)
    {
        for (const int descriptor : descriptors)
            ::close(descriptor);
        append(QStringLiteral("calls.log"), datagram);
        const servicewire::DecodedMessage decoded = servicewire::decodeCall(datagram, 0);
        const auto* call = std::get_if<servicewire::WireMessage>(&decoded);
        if (!call)
            return;
        const QJsonObject behaviour = script();
        if (call->selector == behaviour.value(QStringLiteral("stall")).toString())
            sleepUntilResumed();
        if (call->selector == QStringLiteral("attachWithDevice:deviceSet:developerDirectory:reply:"))
            attach(*call, behaviour);
        else if (call->selector == QStringLiteral("rotateWithDevice:to:reply:"))
            rotate(*call, behaviour);
    }

    // Reads nothing meanwhile, as a service stuck in a call would.
    void sleepUntilResumed() const
    {
        while (!QFile::exists(m_folder + QStringLiteral("/resume")))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    void reply(const servicewire::WireMessage& call, Json arguments, const QList<int>& descriptors = {})
    {
        servicewire::WireMessage answer;
        answer.kind = servicewire::WireMessage::Kind::reply;
        answer.selector = call.selector;
        answer.id = call.id;
        answer.arguments = std::move(arguments);
        m_channel.send(answer.encode(), descriptors);
    }

    void callBack(const QString& selector, Json arguments, const QList<int>& descriptors = {})
    {
        servicewire::WireMessage message;
        message.selector = selector;
        message.arguments = std::move(arguments);
        m_channel.send(message.encode(), descriptors);
    }

    void attach(const servicewire::WireMessage& call, const QJsonObject& behaviour)
    {
        const QString how = behaviour.value(QStringLiteral("attach")).toString(QStringLiteral("surface"));
        if (how == QStringLiteral("crash"))
            std::raise(SIGKILL);
        if (how == QStringLiteral("silent"))
            return;
        if (how == QStringLiteral("error")) {
            reply(call, Json::array({nullptr, behaviour.value(QStringLiteral("error")).toString().toStdString()}));
            return;
        }
        if (how == QStringLiteral("empty")) {
            reply(call, Json::array({nullptr, nullptr}));
            return;
        }
        if (how == QStringLiteral("unsealed")) {
            const int loose = ::memfd_create("loose", MFD_CLOEXEC);
            ::ftruncate(loose, 8192);
            reply(call, Json::array({servicewire::surfaceArgument(0), nullptr}), {loose});
            ::close(loose);
            return;
        }
        const QJsonArray size = behaviour.value(QStringLiteral("size")).toArray({QJsonValue(40), QJsonValue(80)});
        const QString rotation = behaviour.value(QStringLiteral("rotation")).toString(QStringLiteral("rot0"));
        const QImage shown = displayFor(rotation);
        const QSize pixels = shown.isNull() ? QSize(size[0].toInt(), size[1].toInt()) : shown.size();
        const int doorbell = ::eventfd(0, EFD_CLOEXEC);
        reply(call, Json::array({servicewire::surfaceArgument(0), nullptr}), {newSurface(pixels, shown), doorbell});
        ::close(doorbell);
        screenChanged(call.arguments[0].get<std::string>(), rotation, QSizeF(pixels) / 2);
    }

    // A new surface showing the picture; its memory file's descriptor.
    int newSurface(QSize pixels, const QImage& shown)
    {
        m_surfaces.push_back(servicewire::WritableSurface::create(m_surfaces.size() + 1, pixels));
        if (!shown.isNull())
            m_surfaces.back()->draw(shown);
        return m_surfaces.back()->descriptor();
    }

    void screenChanged(const std::string& device, const QString& rotation, QSizeF points)
    {
        callBack(QStringLiteral("screenChangedWithDevice:rotation:width:height:"),
                 Json::array({device, rotation.toStdString(), points.width(), points.height()}));
    }

    // The device turned to the orientation: its screen and a surface of it
    // follow. Its display keeps its own upright pixels, "screen.png", and
    // the points are those of the turned screen.
    void turn(const std::string& device, const QString& orientation, bool readable)
    {
        static const QHash<QString, QString> rotations = {{QStringLiteral("portrait"), QStringLiteral("rot0")},
                                                          {QStringLiteral("landscapeRight"), QStringLiteral("rot90")},
                                                          {QStringLiteral("portraitUpsideDown"), QStringLiteral("rot180")},
                                                          {QStringLiteral("landscapeLeft"), QStringLiteral("rot270")}};
        const QString rotation = rotations.value(orientation, QStringLiteral("rot0"));
        const QImage shown(m_folder + QStringLiteral("/screen.png"));
        const QSize pixels = shown.isNull() ? QSize(40, 80) : shown.size();
        const bool onItsSide = rotation == QStringLiteral("rot90") || rotation == QStringLiteral("rot270");
        const QSizeF points = onItsSide ? QSizeF(pixels.height(), pixels.width()) / 2 : QSizeF(pixels) / 2;
        int memory = -1;
        if (readable) {
            memory = newSurface(pixels, shown);
        } else {
            memory = ::memfd_create("loose", MFD_CLOEXEC);
            ::ftruncate(memory, 8192);
        }
        const int doorbell = ::eventfd(0, EFD_CLOEXEC);
        screenChanged(device, rotation, points);
        callBack(QStringLiteral("surfaceChangedWithDevice:surface:"), Json::array({device, servicewire::surfaceArgument(0)}),
                 {memory, doorbell});
        ::close(doorbell);
        if (!readable)
            ::close(memory);
    }

    // What the device's display holds: the upright screen turned back by the rotation.
    QImage displayFor(const QString& rotation) const
    {
        const QImage upright(m_folder + QStringLiteral("/screen.png"));
        if (upright.isNull())
            return upright;
        int degrees = 0;
        if (rotation == QStringLiteral("rot90"))
            degrees = -90;
        else if (rotation == QStringLiteral("rot180"))
            degrees = 180;
        else if (rotation == QStringLiteral("rot270"))
            degrees = 90;
        return upright.transformed(QTransform().rotate(degrees));
    }

    void rotate(const servicewire::WireMessage& call, const QJsonObject& behaviour)
    {
        const QString how = behaviour.value(QStringLiteral("rotate")).toString(QStringLiteral("ok"));
        if (how == QStringLiteral("crash"))
            std::raise(SIGKILL);
        if (how == QStringLiteral("silent"))
            return;
        if (how == QStringLiteral("error")) {
            reply(call, Json::array({behaviour.value(QStringLiteral("error")).toString().toStdString()}));
            return;
        }
        reply(call, Json::array({nullptr}));
        turn(call.arguments[0].get<std::string>(), QString::fromStdString(call.arguments[1].get<std::string>()),
             how != QStringLiteral("unreadable"));
    }

    QString m_folder;
    servicewire::WireChannel m_channel;
    std::vector<std::unique_ptr<servicewire::WritableSurface>> m_surfaces;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QString folder = qEnvironmentVariable("TARNWICK_FAKE_SERVICE_FOLDER");
    if (folder.isEmpty() || !QDir(folder).exists())
        return 2;
    FakeService service(folder);
    return application.exec();
}
