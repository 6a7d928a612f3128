#pragma once

#include <QCoroTask>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

namespace standin {

// What a booted stand-in device shows on: its own Xvfb at the device's
// pixel size, reached with a cookie kept in the device's folder.
struct StandInDisplayInfo {
    QString displayName;
    QString cookiePath;
    quint64 widthPixels = 0;
    quint64 heightPixels = 0;
    double scale = 1;
};

// A booted device's display and the home program on it. Lives on the main
// thread; ending it ends both processes.
class StandInDisplay {
public:
    StandInDisplay(QString deviceFolder, quint64 widthPixels, quint64 heightPixels, double scale,
                   QStringList homeProgram, QString frameSourceProgram);

    // The display's identity in the device's display reports.
    static QString uniqueIDFor(const QString& udid);
    // Where the device's frame source hands its surface over.
    static QString frameSourceSocket(const QString& deviceFolder);
    ~StandInDisplay();

    // Throws UserFacingError when Xvfb or the home program do not start.
    QCoro::Task<> start();
    QCoro::Task<> startFrameSource();
    QCoro::Task<> stop();

    const StandInDisplayInfo& info() const { return m_info; }
    qint64 xvfbProcessIdentifier() const;
    qint64 homeProgramProcessIdentifier() const;
    qint64 frameSourceProcessIdentifier() const;

private:
    void writeCookie();
    QProcessEnvironment displayEnvironment() const;

    QString m_deviceFolder;
    QStringList m_homeProgram;
    QString m_frameSourceProgram;
    StandInDisplayInfo m_info;
    std::unique_ptr<QProcess> m_xvfb;
    std::unique_ptr<QProcess> m_home;
    std::unique_ptr<QProcess> m_frameSource;
};

} // namespace standin
