#pragma once

#include "Core/Models/HostedModelsCatalogue.h"
#include "Core/Models/HostedModelsSnapshot.h"

#include <QBuffer>
#include <QImage>

#include <vector>

namespace vosk::testing {

// A listing with the fields the catalogue's rules look at.
inline HostedModelListing listing(const QString& id, const QString& mode, HostedModelListing::Tier tier,
                                  std::optional<QString> limit = std::nullopt, bool isDefault = false)
{
    HostedModelListing made;
    made.id = id;
    made.tier = tier;
    made.name = id.toUpper();
    made.mode = mode;
    made.limit = std::move(limit);
    made.isDefault = isDefault;
    return made;
}

inline HostedModelsCatalogue catalogueOf(std::vector<HostedModelListing> listings, std::vector<ModelLimit> limits = {})
{
    return {std::move(listings), HostedModelsCatalogue::builtInAgentModels(), std::move(limits)};
}

// A black PNG of that size, as a mark server sends it.
inline QByteArray pngOf(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Puts the built-in catalogue back into the snapshot and clears the staff
// flag, before and after one test.
class ScopedHostedModelsSnapshot {
public:
    ScopedHostedModelsSnapshot() { reset(); }
    ~ScopedHostedModelsSnapshot() { reset(); }
    ScopedHostedModelsSnapshot(const ScopedHostedModelsSnapshot&) = delete;
    ScopedHostedModelsSnapshot& operator=(const ScopedHostedModelsSnapshot&) = delete;

private:
    static void reset()
    {
        HostedModelsSnapshot::replace(HostedModelsCatalogue::builtIn());
        HostedModelsSnapshot::exchangeStaff(false);
    }
};

} // namespace vosk::testing
