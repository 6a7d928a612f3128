#pragma once

#include "StandIn/CoreSimulator/StandInDisplay.h"

#include <QCoroTask>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

namespace standin {

// The port on which a stand-in device's guests take Darwin notifications, one name a datagram.
inline constexpr const char* notificationCenterPort = "com.apple.system.notification_center";
// The serve socket of a stand-in device's accessibility bridge guest.
inline constexpr const char* accessibilityServeSocket = "devuraze.serve";

// A booted device's guest services, run by the catalog's guests program:
// they listen in the device's bootstrap folder, write every message they
// receive to a journal and take scripts on a control socket, both kept in
// the device's folder. Lives on the main thread.
class StandInGuestProcess {
public:
    // display: what its display services report, "ID:WIDTHxHEIGHT@SCALE".
    StandInGuestProcess(QString program, QString deviceFolder, QString bootstrapFolder, QString display);
    ~StandInGuestProcess();

    // Returns once the guests answer on their control socket; throws
    // UserFacingError when they do not start. The touches and keys the
    // guests receive go to the screen.
    QCoro::Task<> start(StandInDisplayInfo screen);
    // Ends the guests and takes their names out of the bootstrap folder.
    void stop();

    const QString& journalFile() const { return m_journalFile; }
    const QString& controlSocket() const { return m_controlSocket; }
    qint64 processIdentifier() const;

private:
    QStringList arguments(const StandInDisplayInfo& screen) const;
    void removeNames() const;

    const QString m_program;
    const QString m_display;
    const QString m_bootstrapFolder;
    const QString m_journalFile;
    const QString m_controlSocket;
    std::unique_ptr<QProcess> m_process;
};

} // namespace standin
