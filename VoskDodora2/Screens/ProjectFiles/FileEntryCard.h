#pragma once

#include <QString>
#include <QWidget>

namespace vosk {

class MiddleElidedLabel;

// The card a project's top-level entry is shown as: a tile, a headline name
// with a line beneath, and a chevron, on rounded glass across the full
// width. Assistive technology reads the card as one element under its
// accessible name; its parts are not read on their own.
class FileEntryCard : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 14;
    static constexpr int insetX = 18;
    static constexpr int insetY = 14;
    static constexpr int cornerRadius = 22;
    static constexpr int tileSide = 40;
    static constexpr int tileCornerRadius = 10;
    static constexpr int lineSpacing = 4;

    MiddleElidedLabel* nameLabel() const { return m_name; }

protected:
    FileEntryCard(const QString& name, QWidget* parent);

    // Fills the card: the tile, the line under the name (or none), and what
    // assistive technology reads for the whole card.
    void setParts(QWidget* tile, QWidget* secondLine, const QString& accessibleText);

    void paintEvent(QPaintEvent* event) override;

private:
    MiddleElidedLabel* m_name;
};

} // namespace vosk
