#pragma once

#include "Core/Repositories/ScopedRepository.h"

#include <QHash>
#include <QString>

namespace vosk {

class PublishModel;

// The one publish model of each repository, shared by every screen that
// shows it. Models are kept for the life of the application. Main thread.
class PublishModels {
public:
    static PublishModels& shared();

    // The model registered under the repository's key; made for this
    // repository and registered on the first lookup.
    PublishModel& model(const ScopedRepository& repository);

    // The standardized path of the repository's owner folder, "|" and its
    // key inside that owner: repositories equal in both share one model.
    static QString registryKey(const ScopedRepository& repository);

    // Each test starts with no models: a model kept from an earlier test's
    // project would still follow the account and read that project's files.
    void forgetAllForTesting();

    PublishModels() = default;
    PublishModels(const PublishModels&) = delete;
    PublishModels& operator=(const PublishModels&) = delete;
    ~PublishModels();

private:
    QHash<QString, PublishModel*> m_models;
};

} // namespace vosk
