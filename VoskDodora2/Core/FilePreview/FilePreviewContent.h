#pragma once

#include "Core/FilePreview/PdfPages.h"

#include <QImage>
#include <QString>

#include <memory>

namespace vosk {

// What a file preview shows of one file, read by its content type: an
// image (decoded no larger than needed), the start of a text, the pages of
// a PDF, or nothing. Nothing in a file is ever run: web pages and SVG
// drawings show as their text.
struct FilePreviewContent {
    enum class Kind { unavailable, image, text, pdf };

    // At most this much of a text is read.
    static constexpr qint64 textByteLimit = 5 * 1024 * 1024;
    // Images whose header declares more pixels are not decoded.
    static constexpr qint64 imagePixelLimit = 100'000'000;
    // Larger images are decoded scaled down to this longest side.
    static constexpr int imageSideLimit = 4096;
    // Larger image files are not read.
    static constexpr qint64 imageByteLimit = 200 * 1024 * 1024;

    Kind kind = Kind::unavailable;
    // unavailable: because the file is larger than a preview reads.
    bool isTooLarge = false;
    QImage image;
    QString text;
    // text: the file goes on beyond what was read.
    bool isTextCut = false;
    std::shared_ptr<PdfPages> pdf;

    // Blocking (for a worker thread): the preview of the file at a path.
    static FilePreviewContent load(const QString& path);
};

} // namespace vosk
