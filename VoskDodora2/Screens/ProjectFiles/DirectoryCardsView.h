#pragma once

#include <QList>
#include <QPointer>
#include <QScrollArea>

class QVBoxLayout;

namespace vosk {

class DirectoryRowsModel;
class ScrollColumnWidth;

// A folder's entries as a column of cards (a project top that holds
// repositories), then the "Also Uses" header and the cards of the projects
// it uses. Cards are made as the column scrolls towards them, a screen
// ahead, and kept; a new listing starts the column again. A tap on a card is
// told by rowOpened with the card's row in the model. Cards carry no mark.
class DirectoryCardsView final : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int spacing = 12;
    static constexpr int insetX = 18;
    static constexpr int insetTop = 12;
    static constexpr int insetBottom = 40;
    static constexpr int headerInsetX = 4;
    static constexpr int headerInsetTop = 8;

    explicit DirectoryCardsView(DirectoryRowsModel* model, QWidget* parent = nullptr);

    // The cards made so far, in the model's order.
    int builtCount() const { return int(m_cards.size()); }
    QWidget* cardAt(int row) const;
    // Scrolls the row's card (made when needed) to the middle of the view.
    void centreOn(int row);

signals:
    void rowOpened(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void restart();
    // Makes cards until they reach a screen below the visible part.
    void fill();
    void buildUpTo(int row);
    QWidget* makeCard(int row);

    DirectoryRowsModel* m_model;
    QWidget* m_column;
    QVBoxLayout* m_layout;
    // Keeps the cards at the readable column width in a regular window.
    ScrollColumnWidth* m_columnWidth;
    QList<QPointer<QWidget>> m_cards;
    int m_builtHeight = 0;
};

} // namespace vosk
