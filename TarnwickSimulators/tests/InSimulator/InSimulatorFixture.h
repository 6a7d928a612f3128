#pragma once

#include "DeviceLayer/StandInFixture.h"
#include "Support/MachOBuilder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace simtest {

inline constexpr quint32 arm64CpuType = 0x0100000C;
inline constexpr quint32 x86_64CpuType = 0x01000007;

inline QByteArray thinImage(quint32 cpuType)
{
    return MachOImage(cpuType, true, false).bytes();
}

inline void writeScript(const QString& path, const QByteArray& body)
{
    QDir().mkpath(QFileInfo(path).path());
    writeFile(path, "#!/bin/sh\n" + body);
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A stand-in device whose runtime has a root folder with Mach-O launchctl,
// log and defaults, each run (by the device's spawn service) as a host
// script of the same name from the fixture's "programs" folder. The scripts
// keep their state in the device's data folder, the home of processes inside it.
class InSimulatorDevices : public StandInDevices {
protected:
    void SetUp() override
    {
        StandInDevices::SetUp();
        QDir().mkpath(runtimeRoot() + QStringLiteral("/bin"));
        QDir().mkpath(runtimeRoot() + QStringLiteral("/usr/bin"));
        auto catalog = std::make_shared<simulatordevicesets::DeviceCatalog>();
        catalog->deviceTypes = {{phoneType, QStringLiteral("Stand-In Phone"), 1, 200, 400, 2}};
        catalog->runtimes = {{currentRuntime, QStringLiteral("iOS 17.4"), QStringLiteral("17.4"), QStringLiteral("21E213"),
                              true, runtimeRoot(), {phoneType}},
                             {retiredRuntime, QStringLiteral("iOS 15.0"), QStringLiteral("15.0"), QStringLiteral("19A1"),
                              true, QString(), {phoneType}}};
        catalog->guestsProgram = QStringLiteral(TARNWICK_STANDIN_GUESTS);
        catalog->homeProgram = {phoneAppProgram};
        for (const char* tool : {"bin/launchctl", "usr/bin/log", "usr/bin/defaults"}) {
            const QString path = runtimeRoot() + u'/' + QLatin1String(tool);
            writeFile(path, thinImage(arm64CpuType));
            catalog->runtimePrograms[path] = programPath(QFileInfo(path).fileName());
        }
        catalog->runtimePrograms[runtimeRoot() + QStringLiteral("/usr/bin/probe")] = programPath(QStringLiteral("probe"));
        writeFile(runtimeRoot() + QStringLiteral("/usr/bin/probe"), thinImage(arm64CpuType));
        writeScript(programPath(QStringLiteral("launchctl")), launchctlScript);
        writeScript(programPath(QStringLiteral("log")), logScript);
        writeScript(programPath(QStringLiteral("defaults")), defaultsScript);
        standin::StandInCoreSimulator::install(catalog);
        m_catalog = catalog;
    }

    QString runtimeRoot() const { return m_runtime.path() + QStringLiteral("/root"); }
    QString programPath(const QString& name) const { return m_runtime.path() + QStringLiteral("/programs/") + name; }

    // A stand-in device in the given state (booted by default) and its simulator.
    std::shared_ptr<riduzudidoduravavi::Simulator> simulatorInState(quint64 state = 3,
                                                                    const QString& runtime = currentRuntime)
    {
        m_setFolder = setFolder();
        m_set = openSet(m_setFolder);
        m_udid = addDevice(m_setFolder, QStringLiteral("Phone"), phoneType, runtime, state);
        std::shared_ptr<riduzudidoduravavi::Simulator> simulator = m_set->simulator(m_udid);
        QDir().mkpath(*simulator->device()->dataPath());
        return simulator;
    }

    std::shared_ptr<standin::StandInDevice> device() const { return standInDevice(m_setFolder, m_udid); }
    QString dataPath() const { return *device()->dataPath(); }

    // A line-per-call journal a script wrote in the device's data folder.
    QStringList journal(const QString& name) const
    {
        QFile file(dataPath() + u'/' + name);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        lines.removeAll(QString());
        return lines;
    }
    void writeDataFile(const QString& name, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(dataPath() + u'/' + name).path());
        writeFile(dataPath() + u'/' + name, bytes);
    }

    // An app bundle: Info.plist, a Mach-O executable "App" of the given
    // images, and the host program "run" the stand-in runs for it.
    QString makeBundle(const QString& bundleID, const QByteArray& executable, const QByteArray& runBody = defaultAppBody)
    {
        const QString bundle = m_bundles.path() + u'/' + bundleID + QStringLiteral(".app");
        QDir().mkpath(bundle);
        writeFile(bundle + QStringLiteral("/Info.plist"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                  "<key>CFBundleIdentifier</key><string>" + bundleID.toUtf8() + "</string>"
                  "<key>CFBundleName</key><string>Demo</string>"
                  "<key>CFBundleExecutable</key><string>App</string></dict></plist>\n");
        writeFile(bundle + QStringLiteral("/App"), executable);
        writeScript(bundle + QStringLiteral("/run"), runBody);
        return bundle;
    }

    static inline const QByteArray defaultAppBody = "echo \"app out $*\"\necho 'app err' >&2\n"
                                                    "[ \"$1\" = --exit ] && exit 0\nexec sleep 30\n";

    // Lists the device's launched apps and the services of
    // "launchd-fixture.tsv"; start and stop are journaled and exit with the
    // code in "launchctl-<verb>-exit".
    static inline const QByteArray launchctlScript = R"SH(tab=$(printf '\t')
case "$1" in
list)
  [ -f "$HOME/launchctl-list-output" ] && { cat "$HOME/launchctl-list-output"; exit 0; }
  printf 'PID\tStatus\tLabel\n'
  [ -f "$HOME/launchd-fixture.tsv" ] && cat "$HOME/launchd-fixture.tsv"
  if [ -f "$HOME/launchd-services.tsv" ]; then
    while IFS="$tab" read -r pid label; do
      if kill -0 "$pid" 2>/dev/null; then printf '%s\t0\t%s\n' "$pid" "$label"; else printf -- '-\t0\t%s\n' "$label"; fi
    done < "$HOME/launchd-services.tsv"
  fi ;;
start|stop)
  echo "$1 $2" >> "$HOME/launchctl-calls.txt"
  echo "launchctl $1 $2" >> "$HOME/all-calls.txt"
  code=$(cat "$HOME/launchctl-$1-exit" 2>/dev/null || echo 0)
  [ "$code" = 0 ] || echo "launchctl $1 refused" >&2
  exit "$code" ;;
esac
)SH";

    // Prints its arguments; "stream" goes on until stopped (ignoring SIGTERM
    // when "log-ignores-term" exists); "show --fail" exits with 64.
    static inline const QByteArray logScript = R"SH(echo "log $*"
case "$1" in
stream) [ -f "$HOME/log-ignores-term" ] && trap '' TERM
        echo started > "$HOME/log-started"
        while :; do sleep 0.05; done ;;
show) [ "$2" = --fail ] && exit 64 ;;
esac
exit 0
)SH";

    // Journals each call's arguments joined by "|" (and, with launchctl's
    // start and stop, in "all-calls.txt"); "import DOMAIN FILE"
    // copies the file over the domain's plist; "read" of a missing key exits
    // 1; exit codes can be forced through "defaults-<verb>-exit".
    static inline const QByteArray defaultsScript = R"SH(all="$1"; shift; for argument in "$@"; do all="$all|$argument"; done
echo "$all" >> "$HOME/defaults-calls.txt"
echo "defaults $all" >> "$HOME/all-calls.txt"
verb=${all%%|*}
if [ -f "$HOME/defaults-$verb-exit" ]; then echo "defaults $verb refused" >&2; exit "$(cat "$HOME/defaults-$verb-exit")"; fi
case "$verb" in
import) mkdir -p "$(dirname "$1")"; cp "$2" "$1" ;;
read) [ -f "$HOME/defaults-value" ] || { echo "The domain/default pair does not exist" >&2; exit 1; }
      cat "$HOME/defaults-value" ;;
esac
exit 0
)SH";

    QTemporaryDir m_runtime;
    QTemporaryDir m_bundles;
    std::shared_ptr<simulatordevicesets::DeviceCatalog> m_catalog;
    QString m_setFolder;
    QString m_udid;
    std::shared_ptr<riduzudidoduravavi::SimulatorSet> m_set;
};

} // namespace simtest
