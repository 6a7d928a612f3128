#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace testsupport {

// The other platform's developer tools as small scripts in a folder of the
// test's: an `xcrun` that logs every argument vector and answers by the
// rules a test sets (status, output, standard error, a sleep), handing
// "simctl" to the FakeSimctl program when one is given; an `xcode-select`
// and an `mdfind` that print what the test says; an applications folder
// with Xcode bundles whose "version.plist" names their version.
class FakeDeveloperTools {
public:
    explicit FakeDeveloperTools(QString folder);

    QString xcrun() const { return m_folder + QStringLiteral("/bin/xcrun"); }
    QString xcodeSelect() const { return m_folder + QStringLiteral("/bin/xcode-select"); }
    QString mdfind() const { return m_folder + QStringLiteral("/bin/mdfind"); }
    QString open() const { return m_folder + QStringLiteral("/bin/open"); }
    QString applicationsFolder() const { return m_folder + QStringLiteral("/Applications"); }

    // An Xcode bundle in the applications folder; returns its developer folder.
    QString addXcode(const QString& bundleName, const QString& version) const;
    // What `xcode-select -p` prints; none makes it fail.
    void selectXcode(const std::optional<QString>& developerDirectory) const;
    // The application paths the search tool prints.
    void setSpotlight(const QStringList& applicationPaths) const;

    // xcrun's answer to calls whose arguments begin with `prefix`; the
    // first rule set that matches answers, and a call no rule matches
    // exits 0 without output.
    struct Reply {
        int status = 0;
        QByteArray output;
        QByteArray standardError;
        double sleepSeconds = 0;
    };
    void reply(const QStringList& prefix, const Reply& reply);
    // The three readiness checks answer as a ready Xcode with one iPhone.
    void replyReady();
    // `simctl` goes to this program with the arguments after "simctl".
    void handSimctlTo(const QString& program) const;

    // Every argument vector xcrun got, in order.
    QList<QStringList> xcrunCalls() const;

    // A runtime listing with one available iOS runtime and one iPhone.
    static QByteArray oneIPhoneRuntimes();

private:
    QString m_folder;
    int m_rules = 0;
};

} // namespace testsupport
