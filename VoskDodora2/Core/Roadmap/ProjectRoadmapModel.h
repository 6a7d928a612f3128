#pragma once

#include "Core/Probes/RoadmapProbe.h"
#include "Core/Roadmap/Roadmap.h"
#include "Core/Roadmap/RoadmapStore.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

#include <optional>

namespace vosk {

// The roadmap of one project folder as the screens and the chats see it: the
// stored roadmap, whether a roadmap applies to the project at all, and how
// often a roadmap arrived where there was none. It reads the file again in
// the background whenever the project's roadmap or repository types change,
// and publishes its own edits at once. Main thread only.
class ProjectRoadmapModel : public QObject {
    Q_OBJECT

public:
    // The one model of the folder for the life of the application, found by
    // its standardized path; made for the folder as first given.
    static ProjectRoadmapModel& shared(const QString& projectFolder);
    // The model of screens without a project: it never reads and refuses every edit.
    static ProjectRoadmapModel& inert();

    ProjectRoadmapModel(QString projectLocation, bool isInert, QObject* parent = nullptr);

    const QString& projectLocation() const { return m_projectLocation; }
    bool isInert() const { return m_isInert; }
    RoadmapStore& store() { return m_store; }
    // The roadmap last read or written by an edit; the empty one at first.
    const Roadmap& roadmap() const { return m_roadmap; }
    // The drawn glyph of every ticket whose stored glyph decodes, by ticket id.
    const QHash<QString, QImage>& glyphs() const { return m_glyphs; }
    // None when no roadmap applies to the project.
    const std::optional<RoadmapProbe>& probe() const { return m_probe; }
    // How often, after the first read, a read found tickets where there were none.
    int landings() const { return m_landings; }
    // True from a reload's start until its result is applied.
    bool isReloading() const { return m_isReloading; }

    // Reads the roadmap and the probe again off the GUI thread; a newer
    // reload makes an older one's result go unused.
    void reload();
    // Publishes the roadmap unless it equals the current one, and its glyphs
    // unless they are the very images already published.
    void write(Roadmap roadmap);
    // The edits: each stores its change and publishes the stored roadmap at
    // once; a failed one is logged and changes nothing. The inert model
    // refuses them silently.
    // Stores the ticket's new status.
    bool setStatus(const QString& id, RoadmapItemStatus status);
    // Adds a ticket written by hand; gives its id.
    std::optional<QString> addItem(const QString& title, const QString& description, const std::optional<QString>& glyph);
    bool reorder(const QStringList& ids);
    // Draws in the background the glyph of a ticket that has words for one
    // and no picture yet (one written or changed by hand); the store's
    // change announcement then brings it.
    void drawGlyph(const QString& itemID);
    bool removeItem(const QString& id);
    // Counts an edit of the roadmap as a submission from it, with the project's context when the app knows the project.
    void captureEdit(const QString& source, QVariantMap properties) const;

signals:
    void roadmapChanged();
    void glyphsChanged();
    void probeChanged();
    void landingsChanged();

private:
    struct Read {
        Roadmap roadmap;
        std::optional<RoadmapProbe> probe;
    };

    static QCoro::Task<> load(QPointer<ProjectRoadmapModel> model, QString projectLocation, quint64 generation);
    static Read readProject(const QString& projectLocation);
    void apply(Read read);
    // Runs one edit of the store and publishes what it stored; none when it failed.
    std::optional<Roadmap> edit(const QString& action, const std::function<Roadmap()>& change);
    void publishGlyphs();
    bool isAbout(const QString& projectFolder) const;

    const QString m_projectLocation;
    const bool m_isInert;
    RoadmapStore m_store;
    Roadmap m_roadmap;
    QHash<QString, QImage> m_glyphs;
    // The decoded glyphs of the current roadmap by their stored bytes, so an
    // unchanged glyph is decoded once and stays the same image.
    QHash<QByteArray, QImage> m_glyphCache;
    std::optional<RoadmapProbe> m_probe;
    int m_landings = 0;
    bool m_hasRead = false;
    bool m_isReloading = false;
    quint64 m_reloadGeneration = 0;
};

} // namespace vosk
