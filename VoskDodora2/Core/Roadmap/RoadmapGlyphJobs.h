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
// the tickets that have words but no drawing and stores them in the
// project's roadmap. The agent's tickets report "roadmap_glyphs_requested"
// and then "_generated" or "_failed"; a milestone written by hand reports
// nothing and only logs a failure. It owns every drawing it starts and hears
// its end. Start from any thread; the drawings run on the main thread.
class RoadmapGlyphJobs : public QObject {
    Q_OBJECT

public:
    static RoadmapGlyphJobs& shared();

    // The agent's new tickets, reported for the chat that added them.
    void start(QString projectFolder, std::vector<RoadmapItem> items, std::optional<QString> chatThreadID);
    // A milestone the person wrote or changed by hand.
    void startForHandWritten(QString projectFolder, RoadmapItem item);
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
        bool isHandWritten = false;
    };

    void queue(Drawing drawing, const std::vector<RoadmapItem>& items);
    void launch(Drawing drawing);
    void finish();
    static QCoro::Task<> drawAndStore(QPointer<RoadmapGlyphJobs> jobs, Drawing drawing);
    static void reportRequested(const Drawing& drawing);
    static void reportEnd(const Drawing& drawing, const std::optional<QString>& failureReason,
                          const std::optional<QString>& failureDescription);

    int m_running = 0;
};

} // namespace vosk
