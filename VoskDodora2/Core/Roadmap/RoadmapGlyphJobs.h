#pragma once

#include "Core/Roadmap/RoadmapItem.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vosk {

// The background drawings of new tickets' glyphs: each draws the glyphs of
// the tickets that have words but no drawing, stores them in the project's
// roadmap and reports "roadmap_glyphs_requested" and then "_generated" or
// "_failed". It owns every drawing it starts and hears its end. Start from
// any thread; the drawings run on the main thread.
class RoadmapGlyphJobs : public QObject {
    Q_OBJECT

public:
    static RoadmapGlyphJobs& shared();

    void start(QString projectFolder, std::vector<RoadmapItem> items, std::optional<QString> chatThreadID);
    int running() const { return m_running; }

signals:
    // The last running drawing ended.
    void settled();

private:
    struct Drawing {
        QString projectFolder;
        QStringList itemIDs;
        QStringList concepts;
        std::optional<QString> chatThreadID;
    };

    void launch(Drawing drawing);
    void finish();
    static QCoro::Task<> drawAndStore(QPointer<RoadmapGlyphJobs> jobs, Drawing drawing);

    int m_running = 0;
};

} // namespace vosk
