#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QString>

#include <optional>
#include <vector>

namespace vosk {

// One example of what a person can do with the app, as the empty chat's
// cycling decoration shows it: a small group of glyphs over a caption.
struct MorphingIdea {
    // One glyph: drawn from its shape when it has one, else from its image,
    // else its words, else its system symbol.
    struct Part {
        std::optional<QString> symbol;
        // The name of one of the decoration's own images.
        std::optional<QString> image;
        std::optional<QString> words;
        // An outline in the 16 × 16 unit box, filled by the even-odd rule.
        std::optional<QPainterPath> shape;
        double scale = 1;
        // Where the glyph's centre sits, in units of 110 points from the
        // centre of the drawing.
        QPointF offset;
    };

    // The side of a glyph at scale 1, and the unit of offsets, in points.
    static constexpr double glyphSide = 110;

    std::vector<Part> parts;
    QString caption;

    // The ten ideas in the order they are shown; built once.
    static const std::vector<MorphingIdea>& all();
    // The tag 10 × idea + part of every part drawn from a prepared glyph
    // (every part without a shape), in the order of ideas and then parts.
    static const std::vector<int>& symbolTags();
    // The part a tag names.
    static const Part& partOfTag(int tag);
};

} // namespace vosk
