/*
 * Hands out one heap-allocated model per repository key, making it on first lookup and owning it
 * until the registry is emptied or destroyed.
 */
#include "Core/Publishing/PublishModels.h"

#include "Core/Publishing/PublishModel.h"
#include "Foundation/Paths.h"

namespace vosk {

PublishModels& PublishModels::shared()
{
    static PublishModels models;
    return models;
}

PublishModels::~PublishModels()
{
    qDeleteAll(m_models);
}

void PublishModels::forgetAllForTesting()
{
    // Every reference that model() returned earlier dangles from here on, so callers must have let
    // go of theirs.
    qDeleteAll(m_models);
    m_models.clear();
}

QString PublishModels::registryKey(const ScopedRepository& repository)
{
    return duzudevi::Paths::standardized(repository.owner) + u'|' + repository.ownerKey;
}

PublishModel& PublishModels::model(const ScopedRepository& repository)
{
    const QString key = registryKey(repository);
    if (PublishModel* found = m_models.value(key))
        return *found;
    auto* made = new PublishModel(repository);
    m_models.insert(key, made);
    return *made;
}

} // namespace vosk
