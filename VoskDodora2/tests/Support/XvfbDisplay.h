#pragma once

#include "ScopedHangGuard.h"

#include <QImage>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QSize>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <utility>

namespace vosk::testing {

// An X server of the test's own, without a window manager, or why there is
// none. It starts without an event loop, so a test program can start it
// before its application object connects to the display.
class XvfbDisplay {
public:
    // The options go to the server as they are (as "-r": no auto-repeat).
    explicit XvfbDisplay(QSize screenSize, const QStringList& serverOptions = {})
    {
        const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (server.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty()) {
            m_unavailableReason = QStringLiteral("Xvfb or xwininfo is not installed (scripts/setup installs xvfb and x11-utils)");
            return;
        }
        // The server picks a free display and writes its number to standard
        // output. It does not reset when its last client leaves: a client that
        // connects during a reset is turned away, and the tests' xwininfo calls
        // come and go while the application connects.
        const QString screen = QStringLiteral("%1x%2x24").arg(screenSize.width()).arg(screenSize.height());
        m_server.start(server, QStringList{QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                                           screen, QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")}
                                   + serverOptions);
        const auto deadline = std::chrono::steady_clock::now() + testsupport::hangLimit;
        bool started = m_server.waitForStarted();
        while (started && !m_server.canReadLine()) {
            if (m_server.state() != QProcess::Running || std::chrono::steady_clock::now() >= deadline) {
                started = false;
                break;
            }
            m_server.waitForReadyRead(100);
        }
        if (!started) {
            m_unavailableReason = QStringLiteral("Xvfb did not start: ") + QString::fromUtf8(m_server.readAllStandardError());
            return;
        }
        m_name = u':' + QString::fromUtf8(m_server.readLine()).trimmed();
    }

    ~XvfbDisplay()
    {
        m_server.terminate();
        m_server.waitForFinished();
    }

    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    const QString& unavailableReason() const { return m_unavailableReason; }
    // ":N", for DISPLAY.
    const QString& name() const { return m_name; }

    // The application's shown top-level window: its id and frame, once one
    // of the application's class is mapped.
    std::optional<std::pair<QString, QRect>> applicationWindow() const
    {
        static const QRegularExpression line(QStringLiteral(R"((0x[0-9a-f]+) "Tarnwick": \("Tarnwick" "Tarnwick"\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+))"));
        const QRegularExpressionMatch found = line.match(windowTree());
        if (!found.hasMatch())
            return std::nullopt;
        const QString id = found.captured(1);
        if (!xwininfo({QStringLiteral("-id"), id}).contains(QStringLiteral("Map State: IsViewable")))
            return std::nullopt;
        return std::pair{id, QRect(found.captured(4).toInt(), found.captured(5).toInt(), found.captured(2).toInt(), found.captured(3).toInt())};
    }

    // Every window the server has, for a test's failure message.
    QString windowTree() const { return xwininfo({QStringLiteral("-root"), QStringLiteral("-tree")}); }

    // The frame of a window by its id, while the server shows it.
    std::optional<QRect> shownFrame(const QString& id) const
    {
        static const QRegularExpression corner(QStringLiteral(R"(Absolute upper-left X:\s+(-?\d+)\s+Absolute upper-left Y:\s+(-?\d+))"));
        static const QRegularExpression size(QStringLiteral(R"(Width:\s+(\d+)\s+Height:\s+(\d+))"));
        const QString info = xwininfo({QStringLiteral("-id"), id});
        const QRegularExpressionMatch at = corner.match(info);
        const QRegularExpressionMatch extent = size.match(info);
        if (!info.contains(QStringLiteral("Map State: IsViewable")) || !at.hasMatch() || !extent.hasMatch())
            return std::nullopt;
        return QRect(at.captured(1).toInt(), at.captured(2).toInt(), extent.captured(1).toInt(), extent.captured(2).toInt());
    }

    // The window's WM_CLASS: its instance and its class.
    QStringList windowClass(const QString& id) const
    {
        static const QRegularExpression value(QStringLiteral("\"([^\"]*)\""));
        QStringList names;
        for (const QRegularExpressionMatch& name : value.globalMatch(tool(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("WM_CLASS")})))
            names.append(name.captured(1));
        return names;
    }

    // The pictures the window offers the desktop as its icon (_NET_WM_ICON:
    // width, height, then that many ARGB pixels, for each size); none when it
    // offers none.
    QList<QImage> windowIcons(const QString& id) const
    {
        const QString shown = tool(QStringLiteral("xprop"),
            {QStringLiteral("-id"), id, QStringLiteral("-notype"), QStringLiteral("-f"), QStringLiteral("_NET_WM_ICON"), QStringLiteral("32c"),
             QStringLiteral("_NET_WM_ICON")});
        const qsizetype equals = shown.indexOf(u'=');
        if (equals < 0)
            return {};
        QList<quint32> values;
        for (const QString& number : shown.mid(equals + 1).split(u',', Qt::SkipEmptyParts))
            values.append(number.trimmed().toUInt());
        QList<QImage> icons;
        for (qsizetype at = 0; at + 2 <= values.size();) {
            const int width = int(values[at]);
            const int height = int(values[at + 1]);
            at += 2;
            if (width <= 0 || height <= 0 || at + qsizetype(width) * height > values.size())
                break;
            QImage icon(width, height, QImage::Format_ARGB32);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x)
                    icon.setPixel(x, y, values[at++]);
            }
            icons.append(icon);
        }
        return icons;
    }

private:
    QString xwininfo(const QStringList& arguments) const { return tool(QStringLiteral("xwininfo"), arguments); }

    QString tool(const QString& program, const QStringList& arguments) const
    {
        QProcess tool;
        tool.start(program, QStringList{QStringLiteral("-display"), m_name} + arguments);
        tool.waitForFinished(10000);
        return QString::fromUtf8(tool.readAllStandardOutput());
    }

    QProcess m_server;
    QString m_name;
    QString m_unavailableReason;
};

} // namespace vosk::testing
