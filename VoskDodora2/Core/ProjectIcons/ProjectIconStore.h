#pragma once

#include "Core/Application/AppNotifications.h"
#include "Foundation/SerialQueue.h"

#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>

namespace vosk {

// The icon of every project a screen shows: an app's icon, a game's icon or a
// website's favicon, whichever the project's repositories hold, decoded as a
// small thumbnail. Finding and decoding run one after another on the store's
// own low-priority worker; a project's newer refresh makes its older one's
// result go unused. Main thread only.
class ProjectIconStore : public QObject {
    Q_OBJECT

public:
    // The icon file last found for a project. Equal when both paths are equal
    // and the dates are both unknown or both known and equal.
    struct IconSource {
        QString file;
        std::optional<std::filesystem::file_time_type> modified;

        bool operator==(const IconSource&) const = default;
    };

    // The name of the note that icon-writing tools post with the folder that
    // received an icon; the store itself neither posts nor hears it.
    static inline const QString& didChange = AppNotifications::projectIconStoreDidChangeName;
    // The longer side of every icon, in pixels, at most.
    static constexpr int thumbnailSize = 240;

    // The application's store, made on first use.
    static ProjectIconStore& shared();
    // The application's store's endWork, when it was made.
    static void endSharedWork();

    explicit ProjectIconStore(QObject* parent = nullptr);
    // Waits for the icon work under way; what is still queued ends at once.
    ~ProjectIconStore() override;

    // The decoded icon of every project that has one.
    const QHash<QString, QImage>& icons() const { return m_icons; }
    // The project's icon; a null image when it has none.
    QImage icon(const QString& projectID) const { return m_icons.value(projectID); }
    std::optional<IconSource> source(const QString& projectID) const;
    // Whether a refresh of the project is in flight.
    bool isLoading(const QString& projectID) const { return m_loads.contains(projectID); }

    // Finds and decodes the project's icon again in the background and returns
    // at once; the outcome arrives through iconsChanged. Without a folder the
    // project is forgotten.
    void refresh(const QString& projectID, const std::optional<QString>& folder);
    // Drops the project's refresh in flight, its source and its icon.
    void forget(const QString& projectID);

    // The project's icon file: the first one a pack finds in its tagged
    // repositories (the root repository and the one named like the folder
    // first), else a website icon in its repository folders, the project
    // folder last. Reads the disk; any thread.
    static std::optional<QString> iconFile(const QString& projectFolder);
    // A thumbnail of the widest image in the file, its longer side at most
    // maxPixelSize and never enlarged, turned as the file says; a null image
    // when the file is not a readable regular file or holds no decodable
    // image. Any thread.
    static QImage decodeIcon(const QString& file, int maxPixelSize);

signals:
    // The project's entry of icons() was set, replaced or removed.
    void iconsChanged(const QString& projectID);

private:
    struct Load {
        quint64 generation = 0;
        std::shared_ptr<std::atomic_bool> cancelled;
    };
    // What a refresh found off the main thread; none when there is no icon file.
    struct Found {
        IconSource source;
        QImage image;
    };

    static std::optional<Found> find(const QString& projectFolder, std::optional<IconSource> previous, bool hadIcon,
                                     const std::shared_ptr<std::atomic_bool>& cancelled);
    // Queues the work on the store's worker before its first suspension.
    static QCoro::Task<> load(QPointer<ProjectIconStore> store, duzudevi::SerialQueue* worker, QString projectID,
                              QString projectFolder, quint64 generation, std::optional<IconSource> previous,
                              bool hadIcon, std::shared_ptr<std::atomic_bool> cancelled);
    bool isCurrent(const QString& projectID, quint64 generation) const;
    void apply(const QString& projectID, std::optional<Found> found, const std::optional<IconSource>& previous,
               bool hadIcon);
    void cancelLoad(const QString& projectID);
    // Drops every load and waits for the one under way: before the library's
    // folders go, at the end of the application or of a test.
    void endWork();

    QHash<QString, QImage> m_icons;
    QHash<QString, IconSource> m_sources;
    QHash<QString, Load> m_loads;
    quint64 m_nextGeneration = 0;
    duzudevi::SerialQueue m_worker{QStringLiteral("project-icons")};
};

} // namespace vosk
