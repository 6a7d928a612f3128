#pragma once

#include "Core/FilePreview/PdfPages.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSet>

#include <memory>
#include <vector>

namespace vosk {

// The pages of a PDF one under the other, each as wide as the view, in a
// scrolling column. A page is rendered when it comes into view, at the
// view's width, and forgotten when it is far out of view, so that a long
// document costs no more than the pages near the screen. GUI thread only.
class PdfPagesView final : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr int margin = 12;
    static constexpr int gap = 12;
    // Pages this far beyond those in view are kept rendered.
    static constexpr int keptAround = 2;

    explicit PdfPagesView(QWidget* parent = nullptr);

    void setPages(std::shared_ptr<PdfPages> pages);
    const std::shared_ptr<PdfPages>& pages() const { return m_pages; }

    // The page's place in the column at the view's width, in device
    // independent pixels from the top of the column.
    QRect pageRect(int index) const;
    // Pages drawn from a rendering at the current width.
    int renderedPageCount() const;

signals:
    void pageRendered(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    static QCoro::Task<> renderPage(QPointer<PdfPagesView> view, std::shared_ptr<PdfPages> pages, int index,
                                    int widthInPixels, quint64 generation);
    void relayout();
    void requestVisiblePages();
    // The first and last page that cross the band of the column.
    std::pair<int, int> pagesBetween(int top, int bottom) const;
    int targetWidthInPixels() const;

    std::shared_ptr<PdfPages> m_pages;
    std::vector<QRect> m_pageRects;
    struct Rendered {
        QImage image;
        // The width in pixels it was rendered for.
        int width = 0;
    };
    QHash<int, Rendered> m_rendered;
    QSet<int> m_requested;
    int m_targetWidth = 0;
    quint64 m_generation = 0;
};

} // namespace vosk
