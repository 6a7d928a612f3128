#pragma once

#include "Core/Roadmap/RoadmapChangeSummary.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QTextLayout;

namespace vosk {

// The small outlined capsule under an answer that says how the answer
// changed the project's roadmap ("3 milestones added to roadmap"), at the
// leading edge. With an open action it is a button that opens the roadmap
// and "roadmap" is underlined; without one it is plain. Its text wraps
// rather than being cut.
class RoadmapChangeCardView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int iconFrameWidth = 14;
    static constexpr int spacing = 6;
    static constexpr int paddingX = 12;
    static constexpr int paddingY = 8;
    // The tertiary level of the text colour, for the map symbol.
    static constexpr double iconOpacity = 0.3;
    // The separator line of the outline: the text colour, faint.
    static constexpr double outlineOpacity = 0.2;

    RoadmapChangeCardView(RoadmapChangeSummary summary, std::function<void()> onOpen, QWidget* parent = nullptr);
    ~RoadmapChangeCardView() override;

    // "3 milestones added", "1 milestone finished, 2 removed and 3 updated",
    // or "No changes".
    static QString summaryText(const RoadmapChangeSummary& summary);
    // "to" for a change that only added milestones, "in" otherwise.
    static QString preposition(const RoadmapChangeSummary& summary);
    // The sentence, the preposition and "roadmap": what the card reads.
    static QString cardText(const RoadmapChangeSummary& summary);

    const RoadmapChangeSummary& summary() const { return m_summary; }
    // The capsule; a button exactly when the card opens the roadmap.
    QWidget* card() const { return m_card; }
    bool isRoadmapUnderlined() const { return m_opens; }
    // Where the text starts within the capsule.
    QPoint textOrigin() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<QTextLayout> layOutText(qreal width) const;
    int naturalTextWidth() const;
    int iconSide() const;
    QSize cardSize(int width) const;
    void paintCard(QPainter& painter, const QWidget& card) const;

    RoadmapChangeSummary m_summary;
    QString m_text;
    bool m_opens;
    QWidget* m_card;
};

} // namespace vosk
