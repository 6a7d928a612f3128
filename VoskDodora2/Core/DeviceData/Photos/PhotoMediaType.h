#pragma once

namespace vosk {

// The two kinds of item the photo library holds.
enum class PhotoMediaType { photo, video };

} // namespace vosk
