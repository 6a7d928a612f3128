#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace vosk {

// Where the backend and the Google sign-in live, and what this build calls
// itself. Every value comes from the build settings (the backend and the
// Google client belong to whoever ships the build), never from source;
// tests point them at fakes on loopback.
struct BackendConfiguration {
    // The backend's base address exactly as the build gives it; VoskAPI
    // trims and checks it whenever it is read.
    QString baseURLText;
    // The application's version, sent with every backend request.
    QString appVersion;
    // The Google OAuth desktop client of this build; empty when it has none.
    QString googleClientID;
    // A desktop client's secret is no secret (it ships inside every copy),
    // but Google asks for it at the token endpoint all the same.
    QString googleClientSecret;
    QUrl googleAuthorizationEndpoint;
    QUrl googleTokenEndpoint;
    // Accounts with an address at this domain see the hosted test models.
    // Only what is listed and offered depends on it: the gateway decides
    // access. Empty: nobody is staff.
    QString staffEmailDomain;
    // Where people manage their account (Apple signing setup, devices);
    // empty: the backend's host.
    QString accountWebsiteHost;

    // The values this build was configured with.
    static BackendConfiguration fromBuild();
};

// A copy of the process-wide configuration; safe from any thread.
BackendConfiguration backendConfiguration();
void setBackendConfiguration(const BackendConfiguration& configuration);

namespace VoskAPI {

// The backend's base address: the configured text trimmed of white space
// and line breaks; none when that is empty or no URL.
std::optional<QUrl> baseURL();
bool isConfigured();
// The account website's host name, else the backend's; empty when neither is set.
QString accountWebsiteHost();
// None when the build has no version.
std::optional<QString> appVersion();

} // namespace VoskAPI
} // namespace vosk
