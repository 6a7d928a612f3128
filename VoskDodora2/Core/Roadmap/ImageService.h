#pragma once

#include "Foundation/CancellationToken.h"

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

// The drawings the agent's roadmap and app tools ask of the image service,
// all on its icon route. Each gives PNG bytes of our own size, re-encoded
// from a picture decoded under an allocation limit, or throws ImageError
// (or the transport's HttpError when no answer came).
namespace vosk::ImageService {

// The largest glyph side kept in "roadmap.json".
inline constexpr int glyphSide = 128;
inline constexpr int appIconSide = 1024;
// A mockup is a portrait phone screen of this width to height.
inline constexpr int mockupWidthRatio = 6;
inline constexpr int mockupHeightRatio = 13;
// At most this many earlier glyphs are named as the style to follow.
inline constexpr int maximumStyleReferences = 3;

// One line icon of the subject, drawn like the glyphs named as references.
QCoro::Task<QByteArray> lineIcon(QString subject, QStringList styleReferences, duzudevi::CancellationToken cancellation = {});
// One portrait screen for a mockup brief, cut to 6:13.
QCoro::Task<QByteArray> mockupScreen(QString title, QString brief, duzudevi::CancellationToken cancellation = {});
// An app icon of the subject, 1024 px square.
QCoro::Task<QByteArray> appIcon(QString subject, duzudevi::CancellationToken cancellation = {});

// The drawn picture, or none when it is no image or too large to decode.
std::optional<QImage> decoded(const QByteArray& png);
// The centre of the picture with the mockup's proportions.
QImage fittedToMockup(const QImage& picture);

} // namespace vosk::ImageService
