#pragma once

#include "Foundation/Date.h"
#include "Core/Models/HostedModelMarks.h"
#include "Core/Models/HostedModelsCatalogue.h"
#include "Core/Models/ModelGroup.h"

#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vosk {

// The hosted models the backend lists for the signed-in person. It starts
// from the last good answer kept under "models.catalog" (or the built-in
// catalogue), replaces it by each answer of "auth/models" that lists a free
// model, hands the free and premium lists to the agent library's provider
// catalogues and mirrors the catalogue into the snapshot that code on other
// threads reads. Lives on the main thread; the static functions may be
// called from any thread.
class HostedModels : public QObject {
    Q_OBJECT

public:
    using Tier = HostedModelListing::Tier;
    // Model id to the mode the gateway expects for it.
    using ModeMap = QMap<QString, QString>;
    // Rebuilds the hosted endpoints, so that they take the new modes.
    using PrepareEndpoints = std::function<QCoro::Task<>()>;

    static inline const QString storedCopyKey = QStringLiteral("models.catalog");
    static inline const QString modelsPath = QStringLiteral("auth/models");

    static HostedModels& shared();
    // The application uses shared(), which prepares the shared proxy's
    // endpoints; tests make their own.
    explicit HostedModels(PrepareEndpoints prepareEndpoints, QObject* parent = nullptr);

    // Once at launch: publishes what was loaded, follows the account and
    // asks the backend.
    void start();
    // Asks the backend unless nobody is signed in or a fetch runs; returns at once.
    void refresh();

    const std::vector<HostedModelListing>& listings() const { return m_catalogue.listings; }
    const QMap<QString, QString>& agentModels() const { return m_catalogue.agentModels; }
    const std::vector<ModelLimit>& limits() const { return m_catalogue.limits; }
    // When the last fetch started.
    std::optional<duzudevi::Date> lastAsked() const { return m_lastAsked; }
    bool isFetching() const { return m_isFetching; }

    std::vector<ModelGroup> groups() const;

    // Publishes the catalogue as if the backend had answered it and gives
    // the one it replaces, for tests of code that reaches the shared models.
    HostedModelsCatalogue exchangeCatalogueForTesting(HostedModelsCatalogue catalogue);
    std::optional<ModelLimit> groupLimit(const QString& modelID) const;
    std::vector<HostedModelListing> premiumModels() const;
    // Empty unless the account is staff.
    std::vector<HostedModelListing> testModels() const;

    // The marks beside the models' names; downloads start after every publication.
    const HostedModelMarks& marks() const { return m_marks; }
    const QHash<QUrl, QImage>& fetchedIcons() const { return m_marks.fetchedIcons(); }
    std::optional<ModelIcon> icon(const HostedModelListing& listing) const { return m_marks.icon(listing); }
    void fetchIcons() { m_marks.fetchIcons(m_catalogue.listings); }
    static bool hasIconAsset(const QString& name) { return HostedModelMarks::hasIconAsset(name); }

    // The model of an agent role, while the snapshot lists it as a free model.
    static std::optional<QString> agentModel(const QString& role);
    // One entry per snapshot listing of the tier; the free tier's take the
    // test listings too for staff. A later listing of an id wins.
    static ModeMap modeHeaders(Tier tier);
    // As groupLimit, from the snapshot.
    static std::optional<ModelLimit> limit(const QString& modelID);

signals:
    // Every publication emits both, also with unchanged values.
    void limitsChanged();
    void listingsChanged();
    void fetchingChanged();

private:
    void accountChanged();
    void publish(HostedModelsCatalogue catalogue, bool announce);
    void receive(const QByteArray& body);
    void endFetch();
    static QCoro::Task<> fetch(QPointer<HostedModels> self);
    static std::vector<HostedModelListing> listingsOfTier(const std::vector<HostedModelListing>& listings, Tier tier);

    PrepareEndpoints m_prepareEndpoints;
    HostedModelsCatalogue m_catalogue;
    HostedModelMarks m_marks;
    std::optional<duzudevi::Date> m_lastAsked;
    bool m_isFetching = false;
};

} // namespace vosk
