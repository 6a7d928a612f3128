/*
 * Writes shell scripts that stand in for developer tools and steers them through files in a
 * "state" folder. The scripts read those files anew at each run, so a test can change the answers
 * between calls without rewriting a script. Calls to xcrun go to a log, which xcrunCalls() takes
 * apart again. Rules for xcrun are numbered sets of files, and their order decides which one
 * answers.
 */
#include "FakeDeveloperTools.h"

#include <QDir>
#include <QFile>

namespace testsupport {

namespace {

void writeDeveloperToolFile(const QString& path, const QByteArray& contents, bool executable = false)
{
    // The path must hold a slash; what stands before the last one is made as the folder.
    QDir().mkpath(path.left(path.lastIndexOf(u'/')));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(contents);
    file.close();
    if (executable)
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Single-quoted for the scripts; the test's own paths hold no apostrophe.
QByteArray scriptWord(const QString& text)
{
    return '\'' + text.toUtf8() + '\'';
}

// Joins the words of a call into one key, here and in the xcrun script, which must use the same
// byte. With a space instead, the one argument "a b" would look the same as the two arguments "a"
// and "b".
constexpr char unitSeparator = '\x1f';

} // namespace

FakeDeveloperTools::FakeDeveloperTools(QString folder)
    : m_folder(std::move(folder))
{
    const QByteArray state = scriptWord(m_folder + QStringLiteral("/state"));
    QDir().mkpath(m_folder + QStringLiteral("/state/rules"));
    QDir().mkpath(applicationsFolder());
    // Each call is logged first, with a NUL after every argument and a newline after the call. A
    // non-empty "simctl" file then takes simctl calls away from the rules. Otherwise the key must
    // equal a rule's prefix or go on with a separator: the prefix "simctl", "list" matches "simctl
    // list runtimes" but not "simctl listing". The glob yields the rules sorted by name, and the
    // first match exits.
    writeDeveloperToolFile(xcrun(),
                           "#!/bin/bash\n"
                           "state=" + state + "\n"
                           // Calls run side by side (a boot during a build); the lock keeps each line whole.
                           "{ flock 9; { printf '%s\\0' \"$@\"; printf '\\n'; } >> \"$state/xcrun.log\"; } 9>> \"$state/xcrun.lock\"\n"
                           "if [ \"$1\" = simctl ] && [ -s \"$state/simctl\" ]; then shift; exec \"$(cat \"$state/simctl\")\" \"$@\"; fi\n"
                           "key=\"$(IFS=$'\\x1f'; printf '%s' \"$*\")\"\n"
                           "for prefix in \"$state\"/rules/*.prefix; do\n"
                           "  [ -e \"$prefix\" ] || break\n"
                           "  want=\"$(cat \"$prefix\")\"\n"
                           "  if [ \"$key\" = \"$want\" ] || [[ \"$key\" == \"$want\"$'\\x1f'* ]]; then\n"
                           "    base=\"${prefix%.prefix}\"\n"
                           "    [ -s \"$base.sleep\" ] && sleep \"$(cat \"$base.sleep\")\"\n"
                           "    cat \"$base.out\"\n"
                           "    cat \"$base.err\" >&2\n"
                           "    exit \"$(cat \"$base.status\")\"\n"
                           "  fi\n"
                           "done\n"
                           "exit 0\n",
                           true);
    writeDeveloperToolFile(xcodeSelect(),
                           "#!/bin/bash\nstate=" + state
                               + "\n[ -e \"$state/selected\" ] || exit 1\ncat \"$state/selected\"\n",
                           true);
    // The missing file before the first setSpotlight() is silenced, so the search then succeeds
    // with no results.
    writeDeveloperToolFile(mdfind(), "#!/bin/bash\nstate=" + state + "\ncat \"$state/spotlight\" 2>/dev/null\nexit 0\n", true);
    // "$*" joins the arguments with spaces, so the log has one line per call but does not show
    // where one argument ended.
    writeDeveloperToolFile(open(), "#!/bin/bash\nstate=" + state + "\nprintf '%s\\n' \"$*\" >> \"$state/open.log\"\n", true);
}

QString FakeDeveloperTools::addXcode(const QString& bundleName, const QString& version) const
{
    const QString bundle = applicationsFolder() + u'/' + bundleName;
    QDir().mkpath(bundle + QStringLiteral("/Contents/Developer"));
    writeDeveloperToolFile(bundle + QStringLiteral("/Contents/version.plist"),
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                           "\t<key>CFBundleShortVersionString</key>\n\t<string>"
                               + version.toUtf8() + "</string>\n</dict>\n</plist>\n");
    return bundle + QStringLiteral("/Contents/Developer");
}

void FakeDeveloperTools::selectXcode(const std::optional<QString>& developerDirectory) const
{
    const QString path = m_folder + QStringLiteral("/state/selected");
    // The script exits 1 when this file is missing, so removing it is what makes the tool fail.
    if (developerDirectory)
        writeDeveloperToolFile(path, developerDirectory->toUtf8() + '\n');
    else
        QFile::remove(path);
}

void FakeDeveloperTools::setSpotlight(const QStringList& applicationPaths) const
{
    QByteArray lines;
    for (const QString& path : applicationPaths)
        lines += path.toUtf8() + '\n';
    writeDeveloperToolFile(m_folder + QStringLiteral("/state/spotlight"), lines);
}

void FakeDeveloperTools::reply(const QStringList& prefix, const Reply& reply)
{
    // The zeros make the glob's name order the order of the calls: rule 2 is "0002" and comes
    // before "0010", while a bare "10" would sort before "2". This holds up to rule 9999. As the
    // first match answers, a specific prefix has to be set before a shorter one that covers it.
    const QString base = m_folder + QStringLiteral("/state/rules/") + QString::number(++m_rules).rightJustified(4, u'0');
    writeDeveloperToolFile(base + QStringLiteral(".status"), QByteArray::number(reply.status));
    writeDeveloperToolFile(base + QStringLiteral(".out"), reply.output);
    writeDeveloperToolFile(base + QStringLiteral(".err"), reply.standardError);
    // An empty file means no sleep, since the script tests it with -s.
    writeDeveloperToolFile(base + QStringLiteral(".sleep"), reply.sleepSeconds > 0 ? QByteArray::number(reply.sleepSeconds) : QByteArray());
    // Written last: a rule counts once its prefix is there.
    writeDeveloperToolFile(base + QStringLiteral(".prefix"), prefix.join(QChar(unitSeparator)).toUtf8());
}

// These are ordinary rules, so one set earlier for the same call wins: a test that wants one check
// to fail sets that reply before calling this.
void FakeDeveloperTools::replyReady()
{
    reply({QStringLiteral("xcodebuild"), QStringLiteral("-license"), QStringLiteral("check")}, {});
    reply({QStringLiteral("xcodebuild"), QStringLiteral("-checkFirstLaunchStatus")}, {});
    reply({QStringLiteral("simctl"), QStringLiteral("list"), QStringLiteral("runtimes"), QStringLiteral("-j")},
          {0, oneIPhoneRuntimes(), "simctl: a warning on standard error\n", 0});
}

void FakeDeveloperTools::handSimctlTo(const QString& program) const
{
    // While this names a program, rules that begin with "simctl" are not consulted, the runtime
    // listing of replyReady() included. An empty name brings them back.
    writeDeveloperToolFile(m_folder + QStringLiteral("/state/simctl"), program.toUtf8());
}

QList<QStringList> FakeDeveloperTools::xcrunCalls() const
{
    QFile log(m_folder + QStringLiteral("/state/xcrun.log"));
    QList<QStringList> calls;
    // The log appears with the first call, so no file means no calls.
    if (!log.open(QIODevice::ReadOnly))
        return calls;
    for (const QByteArray& line : log.readAll().split('\n')) {
        // The log ends in a newline, which leaves an empty piece after the split.
        if (line.isEmpty())
            continue;
        QStringList arguments;
        // Drops the NUL behind the last argument, which would otherwise split off an empty one:
        // "simctl\0list\0" becomes "simctl" and "list". An argument must hold no newline, as that
        // would end its line early.
        for (const QByteArray& argument : line.chopped(1).split('\0'))
            arguments.append(QString::fromUtf8(argument));
        calls.append(arguments);
    }
    return calls;
}

QByteArray FakeDeveloperTools::oneIPhoneRuntimes()
{
    return R"({"runtimes": [{"platform": "iOS", "isAvailable": true, "identifier": "com.apple.CoreSimulator.SimRuntime.iOS-26-0",
 "version": "26.0", "supportedDeviceTypes": [{"identifier": "com.apple.CoreSimulator.SimDeviceType.iPhone-17-Pro",
 "name": "iPhone 17 Pro", "productFamily": "iPhone"}]}]})";
}

} // namespace testsupport
