#pragma once

#include "Core/Roadmap/RoadmapItem.h"
#include "Screens/Transcript/LogRowHeights.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QScrollArea;

namespace vosk {

class RoadmapStepChicklet;

// The milestone cards of a roadmap, one under the other, inside a scroll
// area. However long the roadmap, only the milestones near the scroll area's
// viewport have a card: a card is made as its milestone comes near and kept
// until the roadmap changes. A milestone without a card takes the height its
// kind of card took so far; its own card has the last word, and the cards in
// view stay where they are when a card above them turns out taller or
// shorter.
class RoadmapCardColumn final : public QWidget {
    Q_OBJECT

public:
    static constexpr int margin = 8;
    static constexpr int spacing = 8;
    // How far above and below the viewport milestones still get a card.
    static constexpr int bandMargin = 480;
    // The height of a card before any card was measured.
    static constexpr int firstGuess = 110;

    using MakeCard = std::function<RoadmapStepChicklet*(const RoadmapItem& item, QWidget* parent)>;

    RoadmapCardColumn(QScrollArea* scroll, MakeCard makeCard, QWidget* parent = nullptr);

    // Drops every card and places the new milestones.
    void setItems(std::vector<RoadmapItem> items);
    // The cards made, in roadmap order.
    QList<RoadmapStepChicklet*> cards() const;
    RoadmapStepChicklet* card(const QString& itemID) const;
    // Gives the milestone its card and scrolls it into view.
    void reveal(const QString& itemID);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Running mean of the measured heights of one kind of card.
    struct Guess {
        long long total = 0;
        int count = 0;
        int height() const { return count == 0 ? firstGuess : int(total / count); }
    };

    static std::size_t kindOf(const RoadmapItem& item);
    std::optional<std::size_t> indexOf(const QString& itemID) const;
    int guessedHeight(std::size_t index) const;
    int measure(RoadmapStepChicklet* card);
    void remeasureAll();
    // Gives the milestones near the viewport a card and puts every card in
    // its place, keeping the first card in view where it stands.
    void placeCards();
    std::pair<int, int> band() const;
    int scrollValue() const;
    void setScrollValue(int value);
    void applyHeight();

    QPointer<QScrollArea> m_scroll;
    MakeCard m_makeCard;
    std::vector<RoadmapItem> m_items;
    std::vector<RoadmapStepChicklet*> m_cards;
    LogRowHeights m_heights{spacing, 2 * margin};
    // Measured at the width of m_measuredWidth, by milestone id: a milestone
    // keeps its place across a change of the roadmap.
    QHash<QString, int> m_measured;
    std::array<Guess, 2> m_guesses;
    int m_measuredWidth = -1;
    bool m_placing = false;
    bool m_placeAgain = false;
};

} // namespace vosk
