#pragma once

#include "Core/GameModelTools/LibraryAnimationPage.h"
#include "Core/GameModelTools/ProxyModelJob.h"
#include "Foundation/CancellationToken.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vosk {

// The 3D model service behind the model proxy, under "models/3d" of the
// proxy's base address: jobs that make a model in stages, their GLB files,
// and the library of character animations. One request per call; a plain
// value that copies of one call share.
struct ProxyModelClient {
    // The proxy's base address and token of the signed-in account.
    struct Credentials {
        QString baseURL;
        QString token;
    };
    // Gives the account's credentials; throws VoskAPIError::signedOut when
    // nobody is signed in, or the failure that kept them from coming.
    using CredentialsSource = std::function<QCoro::Task<Credentials>()>;
    using QueryItems = std::vector<std::pair<QString, QString>>;

    QString baseURL;
    QString token;
    // The "x-vosk-mode" header of the chat's hosted model.
    std::optional<QString> mode;
    duzudevi::CancellationToken cancellation;

    // A client over the account's current proxy configuration. Throws
    // ProxyModelError::signedOut when nobody is signed in; any other failure
    // to get the configuration (the network) as it is.
    static QCoro::Task<ProxyModelClient> make(std::optional<QString> mode, duzudevi::CancellationToken cancellation = {});
    // Where make() takes the credentials from: the shared proxy's, unless a
    // test installs its own; an empty source puts the shared one back.
    static void setCredentialsSource(CredentialsSource source);

    // The body of a 200 answer; ProxyModelError for any other status, the
    // transport's error when no answer came.
    QCoro::Task<QByteArray> send(QByteArray method, QStringList path, QueryItems query, std::optional<QByteArray> body,
                                 std::chrono::seconds timeout) const;
    QCoro::Task<ProxyModelJob> createJob(QString prompt, bool animated) const;
    // The job of the next stage, started from the job's finished one.
    QCoro::Task<ProxyModelJob> animate(QString jobID, std::optional<QString> textureResolution) const;
    QCoro::Task<ProxyModelJob> fetchJob(QString jobID) const;
    // The job's GLB file, with the clip ("running" or "walking") when asked.
    QCoro::Task<QByteArray> downloadModel(QString jobID, std::optional<QString> clip) const;
    QCoro::Task<LibraryAnimationPage> searchAnimations(QString query, qint64 page, std::optional<QString> category) const;
};

} // namespace vosk
