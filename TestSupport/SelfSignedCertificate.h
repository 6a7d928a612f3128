#pragma once

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QString>
#include <QStringList>

#include <memory>

namespace testsupport {

// A fresh self-signed certificate and its key, made by the openssl command
// line, naming the given host names and addresses.
struct SelfSignedCertificate {
    QSslCertificate certificate;
    QSslKey key;
    // Why there is none (no TLS backend, no openssl); empty when there is.
    QString unavailableReason;

    // TLS settings for a server that presents this certificate.
    QSslConfiguration serverConfiguration() const;

    // A TLS listener, not yet listening, that presents this certificate.
    std::unique_ptr<QSslServer> listener() const;

    static SelfSignedCertificate make(const QString& commonName, const QStringList& dnsNames = {},
                                      const QStringList& ipAddresses = {});
    // For a server on 127.0.0.1, also named localhost; throws when none can be made.
    static SelfSignedCertificate forLoopback();
};

// Trusts a certificate as an authority in every TLS connection made while
// this object lives (through Qt's default configuration), then restores
// what was trusted before. Tests only: the library itself never adds trust.
class ScopedCertificateTrust {
public:
    explicit ScopedCertificateTrust(const QSslCertificate& certificate);
    ~ScopedCertificateTrust();
    ScopedCertificateTrust(const ScopedCertificateTrust&) = delete;
    ScopedCertificateTrust& operator=(const ScopedCertificateTrust&) = delete;

private:
    QSslConfiguration m_previous;
};

} // namespace testsupport
