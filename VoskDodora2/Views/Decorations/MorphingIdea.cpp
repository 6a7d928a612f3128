/*
 * Holds the fixed table of ideas and the numbering that names a single part of it by one integer.
 * The table is built on first use, and both the tag list and the lookup by tag read that same
 * table. A tag is a position in it, so reordering ideas or parts changes what the tags mean.
 */
#include "Views/Decorations/MorphingIdea.h"

#include "Views/Decorations/MorphingIdeaShapes.h"

namespace vosk {
namespace {

using Part = MorphingIdea::Part;

// Like the helpers below, fills just one of the four glyph sources, so which source is set decides
// how the part is drawn.
Part symbol(const char* name, double scale = 1, QPointF offset = {})
{
    Part part;
    part.symbol = QString::fromLatin1(name);
    part.scale = scale;
    part.offset = offset;
    return part;
}

Part words(const char* text, double scale, QPointF offset)
{
    Part part;
    part.words = QString::fromLatin1(text);
    part.scale = scale;
    part.offset = offset;
    return part;
}

Part image(const char* name, double scale)
{
    Part part;
    part.image = QString::fromLatin1(name);
    part.scale = scale;
    return part;
}

Part shape(const QPainterPath& outline, double scale)
{
    Part part;
    part.shape = outline;
    part.scale = scale;
    return part;
}

std::vector<MorphingIdea> makeIdeas()
{
    namespace Shapes = MorphingIdeaShapes;
    // Offsets count in units of 110 points whatever the part's scale: -0.57 puts a centre 62.7
    // points left of the middle.
    return {
        {{image("github_mark", 0.9)}, QStringLiteral("Deep GitHub integration with support for local git")},
        {{symbol("chevron.left.forwardslash.chevron.right", 0.6, {-0.57, 0}), words("HTML", 0.75, {0.45, 0})},
         QStringLiteral("Create and preview web pages")},
        {{symbol("curlybraces", 0.6, {-0.33, 0}), words("JS", 1.0, {0.38, 0})},
         QStringLiteral("Build powerful apps and games")},
        {{words("www", 1.0, {-0.04, -0.06}), symbol("cursorarrow", 0.5, {0.4, 0.26})},
         QStringLiteral("In-app browser")},
        {{shape(Shapes::twoHalvesEmblem(), 1.3)}, QStringLiteral("Build backends and frontends")},
        {{shape(Shapes::letteredHexagon(), 1.1)}, QStringLiteral("Write low-level code")},
        {{shape(Shapes::markdownMark(), 1.25)}, QStringLiteral("Full .md files support")},
        {{symbol("calendar")}, QStringLiteral("Add and edit your calendar")},
        {{symbol("photo.fill")}, QStringLiteral("Integrate seamlessly with your system apps")},
        {{symbol("swift")}, QStringLiteral("Create and preview iOS apps in Swift")},
    };
}

} // namespace

const std::vector<MorphingIdea>& MorphingIdea::all()
{
    static const std::vector<MorphingIdea> ideas = makeIdeas();
    return ideas;
}

const std::vector<int>& MorphingIdea::symbolTags()
{
    static const std::vector<int> tags = [] {
        std::vector<int> found;
        const std::vector<MorphingIdea>& ideas = all();
        // Parts with a shape get no tag, as they are filled straight from their outline. The last
        // digit is the part, so an idea can have at most ten; the table gives 0, 10, 11, 20, 21,
        // 30, 31, 70, 80 and 90.
        for (std::size_t idea = 0; idea < ideas.size(); ++idea)
            for (std::size_t part = 0; part < ideas[idea].parts.size(); ++part)
                if (!ideas[idea].parts[part].shape)
                    found.push_back(int(10 * idea + part));
        return found;
    }();
    return tags;
}

const MorphingIdea::Part& MorphingIdea::partOfTag(int tag)
{
    // Undoes the numbering: 31 gives idea 3, part 1, the cursor arrow. A tag outside the table
    // makes at() throw std::out_of_range.
    return all().at(std::size_t(tag / 10)).parts.at(std::size_t(tag % 10));
}

} // namespace vosk
