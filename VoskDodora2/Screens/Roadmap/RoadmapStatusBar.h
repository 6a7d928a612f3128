#pragma once

#include "Core/Roadmap/Roadmap.h"
#include "Screens/Roadmap/RoadmapStatusBarState.h"
#include "Core/Application/DeferredWork.h"

#include <QHash>
#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace vosk {

class FrameTicker;
class MarqueeText;
class RoadmapGlyphImage;
class RoadmapSpinnerRing;

// The one-line capsule in a project's chat that says where its roadmap
// stands: the milestone being built or next, the one just finished, or
// that all are done. A click opens the roadmap; the button at its end
// starts or resumes the next milestone, tries what was built, or asks for
// more ideas. It holds no model: whoever places it gives it new inputs.
class RoadmapStatusBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int height = 44;
    static constexpr int badgeSide = 28;
    static constexpr int glyphSide = 20;
    static constexpr int maximumWidth = 680;
    static constexpr double tintOpacity = 0.22;
    // The map symbol waits this long after the badge comes on screen.
    static constexpr std::chrono::milliseconds placeholderDelay{350};

    struct Inputs {
        Roadmap roadmap;
        QHash<QString, QImage> glyphs;
        bool isProcessing = false;
        std::optional<QString> workingItemID;
        std::optional<RoadmapItem> finishedItem;
        bool isStartDisabled = false;
    };
    struct Actions {
        std::function<void()> onOpen;
        std::function<void(const RoadmapItem& item)> onStart;
        std::function<void()> onMoreIdeas;
        std::function<void()> onRun;
    };

    RoadmapStatusBar(Inputs inputs, Actions actions, QWidget* parent = nullptr);
    RoadmapStatusBar(Inputs inputs, Actions actions, FrameTicker& ticker, DeferredWork::Schedule schedule,
                     QWidget* parent = nullptr);

    void setInputs(Inputs inputs);
    const RoadmapStatusBarState& state() const { return m_state; }

    QWidget* mainButton() const { return m_main; }
    // Null without a trailing button.
    QPushButton* accessory() const { return m_accessory; }
    // Null unless a milestone is being built.
    RoadmapSpinnerRing* spinner() const { return m_spinner; }
    // Null without a glyph badge.
    RoadmapGlyphImage* glyph() const { return m_glyph; }
    // Null unless the badge shows the checkmark or the map symbol.
    QLabel* badgeSymbol() const { return m_symbol; }
    // The title line; null when the title is "Roadmap finished" or empty.
    MarqueeText* marquee() const { return m_marquee; }
    QLabel* finishedLabel() const { return m_finishedLabel; }
    QLabel* chevron() const { return m_chevron; }
    QWidget* badge() const { return m_badge; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void rebuildBadge();
    void rebuildTitle();
    void rebuildAccessory();
    QColor tintColor() const;

    Inputs m_inputs;
    Actions m_actions;
    FrameTicker& m_ticker;
    DeferredWork::Schedule m_schedule;
    RoadmapStatusBarState m_state;
    bool m_isRouteGlyphShown = false;

    QWidget* m_main;
    QWidget* m_badge;
    QWidget* m_titleSlot;
    QPushButton* m_accessory = nullptr;
    RoadmapSpinnerRing* m_spinner = nullptr;
    RoadmapGlyphImage* m_glyph = nullptr;
    QLabel* m_symbol = nullptr;
    MarqueeText* m_marquee = nullptr;
    QLabel* m_finishedLabel = nullptr;
    QLabel* m_chevron;
};

} // namespace vosk
