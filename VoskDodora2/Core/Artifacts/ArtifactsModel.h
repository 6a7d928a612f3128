#pragma once

#include "Core/Artifacts/ArtifactSection.h"
#include "Core/Artifacts/ChatPlaces.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace duzudevi {
class ChatStore;
} // namespace duzudevi

namespace vosk {

// The files the agent left in the scratchpads of a project's chats, or of
// all chats, grouped by project, newest first, for an artifacts screen. The
// screen reloads it when it appears and whenever a turn starts or ends.
// Scratchpads are read on a pool thread, never following links; only the
// newest reload publishes. Main thread only.
class ArtifactsModel : public QObject {
    Q_OBJECT

public:
    // Which chats are looked through: those of one project, or all.
    struct Filter {
        std::optional<QString> projectID;

        static Filter project(QString projectID) { return {std::move(projectID)}; }
        static Filter all() { return {}; }
    };

    struct Services {
        duzudevi::ChatStore* chats;
        ChatPlaces places;
    };

    using ProjectNames = std::map<QString, QString>;
    using SourceFiles = std::vector<std::pair<ArtifactSource, std::vector<ScratchpadFile>>>;

    ArtifactsModel(Filter filter, Services services, QObject* parent = nullptr);

    const std::vector<ArtifactSection>& sections() const { return m_sections; }
    bool isLoaded() const { return m_isLoaded; }
    const Filter& filter() const { return m_filter; }

    // Gathers the chats now and starts a reload in the background, replacing
    // one still running.
    void scan();

    // The regular files below a scratchpad, hidden ones and hidden folders
    // left out, links neither listed nor followed. Blocking; off the main thread.
    static std::vector<ScratchpadFile> scratchpadFiles(const QString& scratchpad);
    // The size and modification date of the file at the path, 0 and the
    // distant past where they cannot be read, under the given relative path.
    static ScratchpadFile scratchpadFile(const QString& filePath, const QString& relativePath);
    static std::vector<ArtifactSection> makeSections(const SourceFiles& sources, const ProjectNames& projectNames);
    // The file's path below the folder, compared as written and with links
    // resolved; none outside it, for the folder itself, or for anything hidden.
    static std::optional<QString> relativePath(const QString& file, const QString& folder);

signals:
    void sectionsChanged();
    void isLoadedChanged();

private:
    std::vector<ArtifactSource> gatherSources() const;
    static ProjectNames projectNames();
    static QCoro::Task<> load(QPointer<ArtifactsModel> model, std::vector<ArtifactSource> sources, ProjectNames names,
                              quint64 generation);
    void publish(std::vector<ArtifactSection> sections);

    const Filter m_filter;
    const Services m_services;
    std::vector<ArtifactSection> m_sections;
    bool m_isLoaded = false;
    // Counts reloads: a load whose number is no longer the newest was replaced.
    quint64 m_loadGeneration = 0;
};

} // namespace vosk
