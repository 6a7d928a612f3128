#pragma once

#include "Core/Browser/WebPageHost.h"

#include <QColor>
#include <QObject>

#include <vector>

namespace vosk::testing {

// A host view that records what the placement asked of it, with a size the
// test sets and a picture of one colour.
class FakePageHost final : public QObject, public WebPageHost {
public:
    explicit FakePageHost(QSizeF size = QSizeF(1000, 700), QColor colour = Qt::red)
        : size(size)
        , colour(colour)
    {
    }

    QObject* hostObject() override { return this; }
    QSizeF hostSize() const override { return size; }
    void showPage(WebPageEngine&, QSize pageSize, const PageFit& fit) override
    {
        holdsPage = true;
        shownPageSize = pageSize;
        shownFit = fit;
        ++shows;
    }
    void releasePage() override
    {
        holdsPage = false;
        ++releases;
    }
    std::optional<QImage> picture() const override
    {
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }
    void setPageTakesInput(bool takes) override { takesInput = takes; }
    void focusPage() override { ++focuses; }

    QSizeF size;
    QColor colour;
    bool holdsPage = false;
    bool takesInput = false;
    QSize shownPageSize;
    PageFit shownFit;
    int shows = 0;
    int releases = 0;
    int focuses = 0;
};

} // namespace vosk::testing
