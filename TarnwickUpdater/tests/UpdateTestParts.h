#pragma once

#include "LoopbackHttpServer.h"
#include "SelfSignedCertificate.h"
#include "TemporaryFolder.h"
#include "Updater/UpdateUserInterface.h"

#include <QMap>
#include <QStringList>

#include <memory>
#include <optional>

namespace tarnwick::updater::testing {

// An update service over https on loopback, trusted in this process: a feed,
// its signature and archives, each replaceable to tamper with.
class UpdateService {
public:
    UpdateService();

    testsupport::LoopbackHttpServer& server() { return *m_server; }
    QString url(const QString& path) const;
    QString feedUrl() const { return url(QStringLiteral("/feed.json")); }

    // Serves the bytes at the path.
    void serve(const QString& path, QByteArray body);
    // Serves the feed and its signature under the test key.
    void publishFeed(const QByteArray& feed);
    // A feed of one item for the archive served at "/Tarnwick-<version>.tar.gz".
    static QByteArray feedOf(const QString& version, const QString& archiveUrl, const QByteArray& archive,
                             const QString& extraKeys = {});

private:
    testsupport::SelfSignedCertificate m_certificate;
    testsupport::ScopedCertificateTrust m_trust;
    std::unique_ptr<testsupport::LoopbackHttpServer> m_server;
};

// A self-distributed install in a temporary folder that this user owns:
// "<root>/Tarnwick" with its marker and "bin/Tarnwick", a small program that
// records each start in "<root>/relaunched".
class TemporaryInstall {
public:
    explicit TemporaryInstall(const QString& version = QStringLiteral("0.1.0"));

    QString prefix() const { return m_root.filePath(QStringLiteral("Tarnwick")); }
    QString programPath() const { return prefix() + QStringLiteral("/bin/Tarnwick"); }
    QString relaunchRecord() const { return m_root.filePath(QStringLiteral("relaunched")); }
    // Every file of the install with its bytes.
    QMap<QString, QByteArray> files() const;
    // What "<root>" holds besides the install (left-over work folders show here).
    QStringList rootEntries() const;

    // A .tar.gz of an install of the version whose program records its starts here.
    QByteArray archiveOf(const QString& version) const;
    // The same without the marker of a user install: not an install at all.
    QByteArray archiveWithoutMarkerOf(const QString& version) const;

private:
    void writeInstall(const QString& folder, const QString& version) const;
    QByteArray archive(const QString& version, bool withMarker) const;

    testsupport::TemporaryFolder m_root;
};

// The person, scripted: answers offers and "Install and Relaunch" as told,
// and keeps what was shown.
class ScriptedPerson : public UpdateUserInterface {
public:
    OfferChoice offerAnswer = OfferChoice::install;
    bool installAnswer = true;

    QList<UpdateOffer> offers;
    QStringList sentences;
    int readyOffers = 0;
    qint64 lastReceived = 0;

    void offer(const UpdateOffer& offer, std::function<void(OfferChoice)> choose) override
    {
        offers.append(offer);
        choose(offerAnswer);
    }
    void showProgress(qint64 received, qint64) override { lastReceived = received; }
    void offerRelaunch(const FeedItem&, std::function<void(bool)> install) override
    {
        ++readyOffers;
        install(installAnswer);
    }
    void tell(const QString& sentence) override { sentences.append(sentence); }
};

// The id of a process that has ended.
qint64 endedProcessId();

} // namespace tarnwick::updater::testing
