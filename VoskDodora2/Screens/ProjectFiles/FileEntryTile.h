#pragma once

#include "Screens/FileDetail/FileEntrySymbol.h"

#include <QWidget>

namespace vosk {

// A card's square tile: the image centred on a rounded ground of the
// faintest fill. Assistive technology skips it.
class FileEntryTile final : public QWidget {
    Q_OBJECT

public:
    static constexpr int imageSide = 18;

    FileEntryTile(const QString& image, FileEntrySymbol::Tone tone, int side, int cornerRadius,
                  QWidget* parent = nullptr);

    FileEntrySymbol* symbol() const { return m_symbol; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_cornerRadius;
    FileEntrySymbol* m_symbol;
};

} // namespace vosk
