/*
 * Draws missing glyphs in the background and writes them into the project's roadmap. A start call
 * picks the tickets to draw and posts the work to the object's thread, where a coroutine reads the
 * store, awaits the drawings, reads the store again and saves what still fits. The count of
 * running drawings is changed only on that thread, so it needs no lock. Every launch is paired
 * with one finish, which announces when the count is back at zero.
 */
#include "Core/Roadmap/RoadmapGlyphJobs.h"

#include "Core/Analytics/ChatAnalytics.h"
#include "Core/Roadmap/ImageTools.h"
#include "Core/Roadmap/RoadmapDrawing.h"
#include "Core/Roadmap/RoadmapStore.h"
#include "Configuration/Vidiv.h"
#include "Foundation/TaskLauncher.h"
#include "Foundation/UserFacingError.h"

#include <QCoreApplication>
#include <QHash>

namespace vosk {
namespace {

// The words of the glyphs already drawn, as the style the new ones follow.
QStringList drawnConcepts(const Roadmap& roadmap)
{
    QStringList concepts;
    for (const RoadmapItem& item : roadmap.items) {
        // Words without a picture are skipped: they are still waiting to be drawn and set no style
        // yet.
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
    // The three lists run in parallel, so one index names a ticket, its words at the start and its
    // drawing. If the words were "lamp" then and are "book" now, the lamp is dropped; a ticket
    // whose words were removed compares unequal too.
    for (qsizetype index = 0; index < ids.size(); ++index) {
        const std::optional<RoadmapItem> item = roadmap.item(ids[index]);
        if (item && item->glyph == concepts[index] && !item->glyphImage)
            wanted.insert(ids[index], glyphs[std::size_t(index)]);
    }
    return wanted;
}

} // namespace

// The first call may come from any thread, and a QObject belongs to the thread that creates it, so
// the new object is moved to the application's thread. The application object must therefore exist
// before the first call. The instance is never deleted.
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
    queue({std::move(projectFolder), {}, {}, std::move(chatThreadID)}, items);
}

void RoadmapGlyphJobs::startForHandWritten(QString projectFolder, RoadmapItem item)
{
    queue({std::move(projectFolder), {}, {}, std::nullopt, true}, {std::move(item)});
}

// Fills the ids and concepts side by side, in the order the later steps rely on. With nothing to
// draw it posts nothing, so neither a report nor the settled signal follows. The queued call runs
// later even when the caller is already on the main thread, so the running count has not yet risen
// when a start call returns.
void RoadmapGlyphJobs::queue(Drawing drawing, const std::vector<RoadmapItem>& items)
{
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
    // Counted before the task begins, so that its finish cannot take the count below zero.
    ++m_running;
    duzudevi::launchTask(this, QStringLiteral("draw_roadmap_glyphs"),
                         [jobs = QPointer<RoadmapGlyphJobs>(this), drawing] { return drawAndStore(jobs, drawing); });
}

void RoadmapGlyphJobs::finish()
{
    if (--m_running == 0)
        emit settled();
}

// Static with a guarded pointer, so the coroutine touches no member after a suspension without
// checking that the object still exists.
QCoro::Task<> RoadmapGlyphJobs::drawAndStore(QPointer<RoadmapGlyphJobs> jobs, Drawing drawing)
{
    RoadmapStore store(drawing.projectFolder);
    reportRequested(drawing);
    std::optional<QString> failure;
    std::optional<QString> failureDescription;
    try {
        const QStringList references = drawnConcepts(store.read());
        const std::vector<QByteArray> glyphs = co_await RoadmapDrawing::drawGlyphs(drawing.concepts, references);
        // The roadmap is read afresh because it may have been edited during the wait; the first
        // reading only supplied the style.
        const QHash<QString, QByteArray> wanted = glyphsStillWanted(store.read(), drawing.itemIDs, drawing.concepts, glyphs);
        if (!wanted.isEmpty())
            store.setGlyphs(wanted);
    } catch (const std::exception& error) {
        // The failure is kept rather than rethrown, so that the report and the finish below still
        // run. Both texts are set together: the hand-written case logs the description, the other
        // sends the reason.
        failure = ImageTools::failureReason(error);
        failureDescription = duzudevi::UserFacingError::descriptionOf(error);
    }
    // Reported before finishing, so the end report has been made by the time listeners hear that
    // all drawings settled.
    reportEnd(drawing, failure, failureDescription);
    if (jobs)
        jobs->finish();
}

void RoadmapGlyphJobs::reportRequested(const Drawing& drawing)
{
    if (drawing.isHandWritten)
        return;
    ChatAnalytics::captureLater(AnalyticsEvent::roadmapGlyphsRequested,
                                {{QStringLiteral("count"), drawing.concepts.size()}}, drawing.chatThreadID);
}

void RoadmapGlyphJobs::reportEnd(const Drawing& drawing, const std::optional<QString>& failureReason,
                                 const std::optional<QString>& failureDescription)
{
    if (drawing.isHandWritten) {
        if (failureDescription)
            duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
                                           QStringLiteral("The glyph of a milestone written by hand was not drawn"),
                                           {{QStringLiteral("action"), QStringLiteral("draw_roadmap_glyph")},
                                            {QStringLiteral("item_id"), drawing.itemIDs.value(0)},
                                            {QStringLiteral("error"), *failureDescription}});
        return;
    }
    // The count is that of the concepts drawn, including glyphs dropped because their ticket had
    // changed meanwhile.
    if (failureReason)
        ChatAnalytics::captureLater(AnalyticsEvent::roadmapGlyphsFailed, {{QStringLiteral("reason"), *failureReason}},
                                    drawing.chatThreadID);
    else
        ChatAnalytics::captureLater(AnalyticsEvent::roadmapGlyphsGenerated,
                                    {{QStringLiteral("count"), drawing.concepts.size()}}, drawing.chatThreadID);
}

} // namespace vosk
