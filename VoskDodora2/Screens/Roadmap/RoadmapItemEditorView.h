#pragma once

#include "Screens/Roadmap/RoadmapItemDraft.h"
#include "Views/Controls/GrowingTextField.h"

#include <QDialog>
#include <QPointer>

#include <optional>

class QLabel;
class QLineEdit;
class QMessageBox;
class QPlainTextEdit;
class QStackedWidget;
class QVBoxLayout;

namespace vosk {

class ProjectRoadmapModel;
class RoadmapMockupStrip;
class VoskToolbarIconButton;

// The sheet in which the person writes a new milestone, or changes the
// title, icon words and description of one; an existing one also shows its
// drawn mockups and its status. Nothing is written before Save.
class RoadmapItemEditorView final : public QDialog {
    Q_OBJECT

public:
    static constexpr int descriptionMinimumHeight = 160;
    // The title field grows with its text up to this many lines.
    static constexpr int titleLines = 3;

    // No id: a new milestone.
    RoadmapItemEditorView(ProjectRoadmapModel& model, std::optional<QString> itemID, QWidget* window);

    // "Milestone", or "New Milestone".
    QString title() const;
    RoadmapItemDraft draft() const;
    bool canSave() const;

    GrowingTextField* titleField() const { return m_title; }
    QLineEdit* glyphField() const { return m_glyph; }
    QPlainTextEdit* descriptionField() const { return m_description; }
    VoskToolbarIconButton* saveButton() const { return m_save; }
    VoskToolbarIconButton* closeButton() const { return m_close; }
    // Null unless the milestone has drawn mockups.
    RoadmapMockupStrip* mockupStrip() const { return m_strip; }
    QLabel* mockupHeader() const { return m_mockupHeader; }
    // Null for a new milestone.
    QLabel* statusValue() const { return m_status; }
    // Whether the form is replaced by "Milestone Removed".
    bool showsRemoved() const;
    // The "Could Not Save" alert while it shows.
    QMessageBox* failureAlert() const;

    void save();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::optional<RoadmapItem> storedItem() const;
    QWidget* makeForm();
    QWidget* makeRemoved();
    void load();
    void refresh();
    void refreshDetails();
    bool saveExisting(const RoadmapItemDraft& texts);
    void showFailure();

    ProjectRoadmapModel& m_model;
    const std::optional<QString> m_itemID;
    bool m_hasLoaded = false;
    QStackedWidget* m_pages;
    GrowingTextField* m_title;
    QLineEdit* m_glyph;
    QPlainTextEdit* m_description;
    VoskToolbarIconButton* m_close;
    VoskToolbarIconButton* m_save;
    QVBoxLayout* m_details;
    RoadmapMockupStrip* m_strip = nullptr;
    QLabel* m_mockupHeader = nullptr;
    QLabel* m_status = nullptr;
    QPointer<QMessageBox> m_alert;
};

} // namespace vosk
