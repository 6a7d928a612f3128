#pragma once

#include <QString>
#include <QWidget>

namespace vosk {

// A square tile that stands for something without an image of its own: a
// rounded square in the faintest fill with a system symbol centred on it, in
// the secondary colour at the size of subheadline text.
class SymbolTile final : public QWidget {
    Q_OBJECT

public:
    static constexpr int cornerRadius = 9;

    SymbolTile(const QString& symbolName, int size, QWidget* parent = nullptr);

    const QString& symbolName() const { return m_symbolName; }
    // The side of the symbol drawn on the tile.
    int symbolSide() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbolName;
    int m_size;
};

} // namespace vosk
