#pragma once

#include "Foundation/SerialQueue.h"

#include <QCoroTask>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

namespace Poppler {
class Document;
}

namespace vosk {

// An open PDF document whose pages a preview draws: its page sizes, read
// when it opens, and its pages rendered on demand on a thread of its own,
// one at a time, since the document may not be used from two threads at
// once. PDF scripts are never run.
class PdfPages {
public:
    // The longest side of a rendered page, in pixels.
    static constexpr int largestRenderedSide = 4096;

    // Blocking (for a worker thread). None when the file is no PDF, is
    // damaged, asks for a password, or has no pages.
    static std::shared_ptr<PdfPages> open(const QString& path);

    ~PdfPages();
    PdfPages(const PdfPages&) = delete;
    PdfPages& operator=(const PdfPages&) = delete;

    int pageCount() const { return int(m_pageSizes.size()); }
    // In points.
    QSizeF pageSize(int index) const { return m_pageSizes.at(std::size_t(index)); }

    // The page drawn on white at the width in pixels (within the largest
    // side); a null image when the page cannot be drawn. The caller resumes
    // on its own thread.
    static QCoro::Task<QImage> render(std::shared_ptr<PdfPages> pages, int index, int widthInPixels);

private:
    PdfPages(std::unique_ptr<Poppler::Document> document, std::vector<QSizeF> pageSizes);

    std::unique_ptr<Poppler::Document> m_document;
    std::vector<QSizeF> m_pageSizes;
    // Declared last: ends (finishing what it runs) before the document goes.
    duzudevi::SerialQueue m_queue;
};

} // namespace vosk
