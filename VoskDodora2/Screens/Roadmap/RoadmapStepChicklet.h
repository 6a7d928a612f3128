#pragma once

#include "Core/Roadmap/RoadmapItem.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace vosk {

class ReadMoreText;
class RoadmapMockupCardPicture;

// One milestone on the project's roadmap: its icon, title and status, its
// description cut after three lines, its mockups, and the buttons that
// change it or start building it.
class RoadmapStepChicklet final : public QWidget {
    Q_OBJECT

public:
    static constexpr int glyphSide = 24;
    static constexpr int descriptionLines = 3;

    struct Actions {
        std::function<void()> onEdit;
        // None: the milestone cannot be started now.
        std::function<void()> onStart;
    };

    RoadmapStepChicklet(const RoadmapItem& item, std::optional<QImage> glyph, const QString& projectLocation,
                        Actions actions, QWidget* parent = nullptr);

    // "Not started", "In progress" or "Done".
    static QString statusText(RoadmapItemStatus status);

    const QString& itemID() const { return m_itemID; }
    QLabel* titleLabel() const { return m_title; }
    ReadMoreText* description() const { return m_description; }
    QPushButton* editButton() const { return m_edit; }
    // Null when the milestone cannot be started.
    QPushButton* startButton() const { return m_start; }
    // Null without drawn mockups.
    RoadmapMockupCardPicture* mockups() const { return m_mockups; }

private:
    QString m_itemID;
    QLabel* m_title;
    ReadMoreText* m_description;
    QPushButton* m_edit;
    QPushButton* m_start = nullptr;
    RoadmapMockupCardPicture* m_mockups = nullptr;
};

} // namespace vosk
