#pragma once

#include <QColor>
#include <QIconEngine>
#include <QMap>
#include <QString>

#include <optional>

namespace vosk {

// Draws one system symbol as a single-coloured icon: the theme's SVG drawn
// at the asked size and filled with the tint, or, when the theme has no
// file for the symbol, a drawn placeholder (a dashed rounded square) so the
// control still shows where its icon belongs. Without a tint the palette's
// text colour of the asked mode is read at every drawing, so icons follow a
// change between a light and a dark palette.
class SymbolIconEngine final : public QIconEngine {
public:
    // files: the theme's SVG files of the symbol by their design size in
    // pixels; empty for the placeholder.
    SymbolIconEngine(QMap<int, QString> files, std::optional<QColor> tint);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;
    bool isNull() override;

    bool isPlaceholder() const;

private:
    QColor tintFor(QIcon::Mode mode) const;
    // The design whose size is the smallest at least as large as the asked
    // one (a design drawn for a larger size loses less when shrunk), else
    // the largest.
    QString fileFor(const QSize& size) const;

    QMap<int, QString> m_files;
    std::optional<QColor> m_tint;
};

} // namespace vosk
