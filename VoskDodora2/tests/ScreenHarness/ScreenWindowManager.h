#pragma once

#include "ScreenHarness/ScreenDisplay.h"

#include "ScopedHangGuard.h"

#include <QMargins>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <optional>

namespace vosk::screens {

// A window manager on the screen tests' display, as a person's desktop has:
// it puts its frame (a title bar and borders) around each window and tells
// the window how thick it is. Openbox or fluxbox, with its own settings, in
// a folder of its own. Started before the application's windows map; ended
// with the object.
class ScreenWindowManager {
public:
    struct Program {
        QString name;
        QStringList arguments;
    };
    static Program openbox() { return {QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}}; }
    // Its toolbar along the screen's foot takes a part of the screen from the windows.
    static Program fluxbox() { return {QStringLiteral("fluxbox"), {}}; }

    explicit ScreenWindowManager(const Program& manager)
    {
        const QString program = QStandardPaths::findExecutable(manager.name);
        if (program.isEmpty()) {
            m_unavailableReason = manager.name + QStringLiteral(" is not installed (scripts/setup installs it)");
            return;
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path() + QStringLiteral("/.config"));
        m_process.setProcessEnvironment(environment);
        m_process.start(program, manager.arguments);
        const auto deadline = std::chrono::steady_clock::now() + testsupport::hangLimit;
        while (!isManaging()) {
            if (m_process.state() == QProcess::NotRunning || std::chrono::steady_clock::now() >= deadline) {
                m_unavailableReason = manager.name + QStringLiteral(" did not start: ")
                    + QString::fromUtf8(m_process.readAllStandardError());
                return;
            }
            QThread::msleep(50);
        }
    }

    ~ScreenWindowManager()
    {
        m_process.terminate();
        m_process.waitForFinished();
    }

    ScreenWindowManager(const ScreenWindowManager&) = delete;
    ScreenWindowManager& operator=(const ScreenWindowManager&) = delete;

    const QString& unavailableReason() const { return m_unavailableReason; }

    // The window's frame as the window manager drew it around the window of
    // the id; none while it has not framed it.
    static std::optional<QRect> framedWindow(const QString& id)
    {
        const std::optional<QRect> client = ScreenDisplay::display().shownFrame(id);
        const std::optional<QMargins> frame = frameExtents(id);
        if (!client || !frame)
            return std::nullopt;
        return client->marginsAdded(*frame);
    }

private:
    // Whether a window manager has said on the root window that it runs.
    bool isManaging() const
    {
        return tool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
            .contains(QStringLiteral("window id #"));
    }

    // _NET_FRAME_EXTENTS of the window: left, right, top, bottom.
    static std::optional<QMargins> frameExtents(const QString& id)
    {
        static const QRegularExpression extents(QStringLiteral(R"(=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+))"));
        const QRegularExpressionMatch found
            = extents.match(tool(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")}));
        if (!found.hasMatch())
            return std::nullopt;
        return QMargins(found.captured(1).toInt(), found.captured(3).toInt(), found.captured(2).toInt(),
                        found.captured(4).toInt());
    }

    static QString tool(const QString& program, const QStringList& arguments)
    {
        QProcess tool;
        tool.start(program, QStringList{QStringLiteral("-display"), ScreenDisplay::display().name()} + arguments);
        tool.waitForFinished(10000);
        return QString::fromUtf8(tool.readAllStandardOutput());
    }

    QTemporaryDir m_home;
    QProcess m_process;
    QString m_unavailableReason;
};

} // namespace vosk::screens
