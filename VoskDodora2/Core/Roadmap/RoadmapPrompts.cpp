/*
 * Builds the texts that tell the agent about the roadmap, and judges how detailed a person's
 * prompt is. The listing is the shared piece: the prompt block returns it unchanged when there are
 * tickets and writes its own text when there are none. The request for a single ticket is built
 * separately from a list of rules. Nothing here changes the roadmap; the flags about the first
 * request, the short brief and the last open ticket are taken as the caller gives them.
 */
#include "Core/Roadmap/RoadmapPrompts.h"

#include <QRegularExpression>

#include <algorithm>

namespace vosk {

namespace {

constexpr qsizetype detailedSentenceCount = 3;
constexpr qsizetype detailedWordCount = 60;

// Blank pieces are not counted, such as the one a split leaves after a closing full stop.
qsizetype nonEmptyCount(const QStringList& pieces)
{
    return std::count_if(pieces.begin(), pieces.end(), [](const QString& piece) { return !piece.trimmed().isEmpty(); });
}

QString statusWord(RoadmapItemStatus status)
{
    switch (status) {
    case RoadmapItemStatus::pending: return QStringLiteral("PENDING");
    case RoadmapItemStatus::inProgress: return QStringLiteral("IN PROGRESS");
    case RoadmapItemStatus::done: return QStringLiteral("DONE");
    }
    // Reached only by a value outside the three statuses. Without a default case, compilers that
    // check enum switches can point here when a status is added.
    return {};
}

QString mockupTitles(const RoadmapItem& item)
{
    QStringList titles;
    for (const RoadmapMockup& mockup : item.mockups)
        titles.append(mockup.title);
    return titles.join(QStringLiteral(", "));
}

// Gives, for example, "- [a1] IN PROGRESS: Login (mockups: Form, Error)". Mockups are named
// whether or not their picture has been drawn.
QString listingLine(const RoadmapItem& item)
{
    QString line = QStringLiteral("- [") + item.id + QStringLiteral("] ") + statusWord(item.status)
        + QStringLiteral(": ") + item.title;
    if (!item.mockups.empty())
        line += QStringLiteral(" (mockups: ") + mockupTitles(item) + u')';
    return line;
}

} // namespace

bool promptIsDetailed(const QString& prompt)
{
    static const QRegularExpression lineBreaks(QStringLiteral("\\R"));
    // A run of marks such as "..." ends one sentence, and a mark needs a space or the end of the
    // text after it, so "3.5" is not split.
    static const QRegularExpression sentenceEnds(QStringLiteral("[.!?]+(?=\\s|$)"));
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    if (nonEmptyCount(prompt.split(lineBreaks)) >= 2)
        return true;
    // "Build a game. Add sound." has two sentences and is not detailed; a third makes it so, even
    // without a closing mark.
    return nonEmptyCount(prompt.split(sentenceEnds)) >= detailedSentenceCount
        || nonEmptyCount(prompt.split(spaces)) >= detailedWordCount;
}

QString roadmapListing(const Roadmap& roadmap)
{
    if (roadmap.items.empty())
        return emptyRoadmapListing;
    const auto done = std::count_if(roadmap.items.begin(), roadmap.items.end(),
                                    [](const RoadmapItem& item) { return item.status == RoadmapItemStatus::done; });
    QStringList lines{QStringLiteral("Roadmap (%1 of %2 done):").arg(done).arg(roadmap.items.size())};
    for (const RoadmapItem& item : roadmap.items)
        lines.append(listingLine(item));
    return lines.join(u'\n');
}

// With tickets present both flags are ignored, and the short brief matters only for a first
// request. With neither flag set the text equals the empty listing, so a change of wording there
// has to be repeated here.
QString roadmapPromptBlock(const Roadmap& roadmap, bool isFirstRequest, bool isShortBrief)
{
    if (!roadmap.items.empty())
        return roadmapListing(roadmap);
    QString noneYet = QStringLiteral("none yet.");
    if (isFirstRequest) {
        noneYet += QStringLiteral(" This is the first request in this project.");
        if (isShortBrief)
            noneYet += QStringLiteral(" It is a short brief: build the whole request first, then plan the roadmap of "
                                      "what comes next.");
    }
    return QStringLiteral("Roadmap:\n") + noneYet;
}

// The rules about mockups and new tickets are added only where they apply, and the closing rule
// stays last. The mockup titles are those of the images the caller attached, not read from the
// ticket.
QString roadmapItemPrompt(const RoadmapItem& item, bool isLastOpenItem, const QStringList& attachedMockupTitles)
{
    QStringList rules{
        QStringLiteral("- Set this item to in progress when you begin and to done once it works; do not start, "
                       "change or remove any other item."),
        QStringLiteral("- Keep the change to what this item needs, and make sure the project still builds."),
    };
    if (!attachedMockupTitles.isEmpty())
        rules.append(QStringLiteral("- The attached images are this item's mockups (") + attachedMockupTitles.join(QStringLiteral(", "))
                     + QStringLiteral("): follow their layout."));
    if (isLastOpenItem)
        rules.append(QStringLiteral("- This is the last open item on the roadmap. Once it is done, add three to five "
                                    "new tickets with add_roadmap_items that build naturally on the project, without "
                                    "implementing them."));
    rules.append(QStringLiteral("- Finish with one or two sentences on what now works."));
    // Joined piece by piece rather than through numbered placeholders, so a "%1" in a title or
    // description stays as written.
    return QStringLiteral("Implement this roadmap item, and only this item.\n\nID: ") + item.id
        + QStringLiteral("\nTitle: ") + item.title + QStringLiteral("\nDescription: ") + item.description
        + QStringLiteral("\n\nRules for this request:\n") + rules.join(u'\n');
}

} // namespace vosk
