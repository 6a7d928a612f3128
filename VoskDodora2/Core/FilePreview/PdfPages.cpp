#include "Core/FilePreview/PdfPages.h"

#include <poppler-qt6.h>

#include <algorithm>
#include <functional>
#include <mutex>

namespace vosk {
namespace {

// Poppler reports every flaw of a damaged file on the debug output.
void dropPopplerMessage(const QString&, const QVariant&) { }

void silencePopplerMessages()
{
    static std::once_flag once;
    std::call_once(once, [] { Poppler::setDebugErrorFunction(dropPopplerMessage, QVariant()); });
}

QImage renderPage(const Poppler::Document& document, int index, QSizeF pageSize, int widthInPixels)
{
    const std::unique_ptr<Poppler::Page> page = document.page(index);
    if (!page || pageSize.isEmpty() || widthInPixels <= 0)
        return {};
    const double longestSide = std::max(pageSize.width(), pageSize.height());
    const double scale = std::min(widthInPixels / pageSize.width(), PdfPages::largestRenderedSide / longestSide);
    const double dotsPerInch = 72 * scale;
    return page->renderToImage(dotsPerInch, dotsPerInch);
}

} // namespace

PdfPages::PdfPages(std::unique_ptr<Poppler::Document> document, std::vector<QSizeF> pageSizes)
    : m_document(std::move(document)), m_pageSizes(std::move(pageSizes)), m_queue(QStringLiteral("pdf-preview"))
{
}

PdfPages::~PdfPages() = default;

std::shared_ptr<PdfPages> PdfPages::open(const QString& path)
{
    silencePopplerMessages();
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    // Poppler crashes when a locked document is asked for its pages.
    if (!document || document->isLocked() || document->numPages() <= 0)
        return nullptr;
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    std::vector<QSizeF> sizes;
    sizes.reserve(std::size_t(document->numPages()));
    for (int index = 0; index < document->numPages(); ++index) {
        const std::unique_ptr<Poppler::Page> page = document->page(index);
        // A damaged page keeps its place at the size of a letter page.
        sizes.push_back(page ? page->pageSizeF() : QSizeF(612, 792));
    }
    return std::shared_ptr<PdfPages>(new PdfPages(std::move(document), std::move(sizes)));
}

QCoro::Task<QImage> PdfPages::render(std::shared_ptr<PdfPages> pages, int index, int widthInPixels)
{
    if (!pages || index < 0 || index >= pages->pageCount())
        co_return QImage();
    // The job holds the document, not the pages: the last owner lets go on
    // this thread, never on the queue's own.
    const Poppler::Document* document = pages->m_document.get();
    const QSizeF pageSize = pages->pageSize(index);
    std::function<QImage()> work = [document, index, pageSize, widthInPixels] {
        return renderPage(*document, index, pageSize, widthInPixels);
    };
    co_return co_await pages->m_queue.run(std::move(work));
}

} // namespace vosk
