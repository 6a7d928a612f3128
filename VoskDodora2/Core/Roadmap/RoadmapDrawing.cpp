/*
 * Draws glyphs one after another, so the result at an index belongs to the concept at that index.
 * The parameters are taken by value because the coroutine still uses them after it has been
 * suspended, when a caller's own variables may be gone.
 */
#include "Core/Roadmap/RoadmapDrawing.h"

#include "Core/Roadmap/ImageService.h"

namespace vosk::RoadmapDrawing {

QCoro::Task<std::vector<QByteArray>> drawGlyphs(QStringList concepts, QStringList styleReferences,
                                                duzudevi::CancellationToken cancellation)
{
    // A shorter list is taken whole.
    const QStringList references = styleReferences.mid(0, ImageService::maximumStyleReferences);
    std::vector<QByteArray> glyphs;
    for (const QString& subject : concepts) {
        QByteArray glyph = co_await ImageService::lineIcon(subject, references, cancellation);
        glyphs.push_back(std::move(glyph));
    }
    co_return glyphs;
}

} // namespace vosk::RoadmapDrawing
