#pragma once

#include "Foundation/EnumStrings.h"

#include <QString>

#include <array>

namespace vosk {

// The view a project file opens in. Text covers everything that is not a
// picture, a video or a sound; the text view tells text from other data.
enum class ProjectFilePreviewKind { image, video, audio, text };

// The kind of a file, decided in this order: a file outside the root is
// text without being touched (the text view refuses it); drawings (SVG) and
// every extension a code language or Markdown claims are text (the type
// registry calls ".mts" a video stream); then the type registry's family
// for the extension (image, video, audio); then whether the file's bytes
// decode as a picture (read through the checked open); else text. Blocking,
// briefly: at most the start of the file is read.
ProjectFilePreviewKind projectFilePreviewKind(const QString& rootURL, const QString& fileURL);

} // namespace vosk

// The names analytics uses.
template<>
struct duzudevi::EnumStrings<vosk::ProjectFilePreviewKind> {
    static constexpr std::array values{
        std::pair{vosk::ProjectFilePreviewKind::image, std::string_view("image")},
        std::pair{vosk::ProjectFilePreviewKind::video, std::string_view("video")},
        std::pair{vosk::ProjectFilePreviewKind::audio, std::string_view("audio")},
        std::pair{vosk::ProjectFilePreviewKind::text, std::string_view("text")},
    };
};
