#include "Core/Roadmap/RoadmapGlyphJobs.h"

#include "Core/Analytics/ChatAnalytics.h"
#include "Core/Roadmap/ImageTools.h"
#include "Core/Roadmap/RoadmapDrawing.h"
#include "Core/Roadmap/RoadmapStore.h"
#include "Foundation/TaskLauncher.h"

#include <QCoreApplication>
#include <QHash>

namespace vosk {
namespace {

// The words of the glyphs already drawn, as the style the new ones follow.
QStringList drawnConcepts(const Roadmap& roadmap)
{
    QStringList concepts;
    for (const RoadmapItem& item : roadmap.items) {
        if (item.glyph && item.glyphImage)
            concepts.append(*item.glyph);
    }
    return concepts;
}

// The drawn glyphs of the tickets that still want them: still on the
// roadmap, with the same words and no glyph drawn meanwhile.
QHash<QString, QByteArray> glyphsStillWanted(const Roadmap& roadmap, const QStringList& ids, const QStringList& concepts,
                                             const std::vector<QByteArray>& glyphs)
{
    QHash<QString, QByteArray> wanted;
    for (qsizetype index = 0; index < ids.size(); ++index) {
        const std::optional<RoadmapItem> item = roadmap.item(ids[index]);
        if (item && item->glyph == concepts[index] && !item->glyphImage)
            wanted.insert(ids[index], glyphs[std::size_t(index)]);
    }
    return wanted;
}

} // namespace

RoadmapGlyphJobs& RoadmapGlyphJobs::shared()
{
    static RoadmapGlyphJobs* const jobs = [] {
        auto* made = new RoadmapGlyphJobs;
        made->moveToThread(QCoreApplication::instance()->thread());
        return made;
    }();
    return *jobs;
}

void RoadmapGlyphJobs::start(QString projectFolder, std::vector<RoadmapItem> items, std::optional<QString> chatThreadID)
{
    Drawing drawing{std::move(projectFolder), {}, {}, std::move(chatThreadID)};
    for (const RoadmapItem& item : items) {
        if (item.glyph && !item.glyphImage) {
            drawing.itemIDs.append(item.id);
            drawing.concepts.append(*item.glyph);
        }
    }
    if (drawing.itemIDs.isEmpty())
        return;
    QMetaObject::invokeMethod(this, [this, drawing] { launch(drawing); }, Qt::QueuedConnection);
}

void RoadmapGlyphJobs::launch(Drawing drawing)
{
    ++m_running;
    duzudevi::launchTask(this, QStringLiteral("draw_roadmap_glyphs"),
                         [jobs = QPointer<RoadmapGlyphJobs>(this), drawing] { return drawAndStore(jobs, drawing); });
}

void RoadmapGlyphJobs::finish()
{
    if (--m_running == 0)
        emit settled();
}

QCoro::Task<> RoadmapGlyphJobs::drawAndStore(QPointer<RoadmapGlyphJobs> jobs, Drawing drawing)
{
    RoadmapStore store(drawing.projectFolder);
    const QVariantMap requested{{QStringLiteral("count"), drawing.concepts.size()}};
    ChatAnalytics::captureLater(AnalyticsEvent::roadmapGlyphsRequested, requested, drawing.chatThreadID);
    std::optional<QString> failure;
    try {
        const QStringList references = drawnConcepts(store.read());
        const std::vector<QByteArray> glyphs = co_await RoadmapDrawing::drawGlyphs(drawing.concepts, references);
        const QHash<QString, QByteArray> wanted = glyphsStillWanted(store.read(), drawing.itemIDs, drawing.concepts, glyphs);
        if (!wanted.isEmpty())
            store.setGlyphs(wanted);
    } catch (const std::exception& error) {
        failure = ImageTools::failureReason(error);
    }
    if (failure)
        ChatAnalytics::captureLater(AnalyticsEvent::roadmapGlyphsFailed, {{QStringLiteral("reason"), *failure}},
                                    drawing.chatThreadID);
    else
        ChatAnalytics::captureLater(AnalyticsEvent::roadmapGlyphsGenerated, requested, drawing.chatThreadID);
    if (jobs)
        jobs->finish();
}

} // namespace vosk
