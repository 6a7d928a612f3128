#pragma once

#include "Screens/Repositories/NewBranchForm.h"

#include <QCoroTask>
#include <QDialog>
#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vosk {

class ProjectBranchState;
class VoskToolbarIconButton;

// The sheet in which the person makes a branch and switches to it: its
// name, where it starts, and whether the uncommitted changes come along. It
// reaches git only through the branch state; a failure stays in red under
// the name, a success closes the sheet. A creation runs on when the sheet
// closes. Modal in its window.
class NewBranchSheet final : public QDialog {
    Q_OBJECT

public:
    static constexpr int pageWidth = 520;
    static constexpr int smallestHeight = 360;

    // The medium detent over a window of the size.
    static QSize detentSize(const QSize& window);
    // Opens the sheet over the window; it deletes itself once closed.
    static NewBranchSheet* present(ProjectBranchState* state, QWidget* window);

    NewBranchSheet(ProjectBranchState* state, QWidget* window);

    QLineEdit* nameField() const { return m_name; }
    QLabel* errorLabel() const { return m_error; }
    QComboBox* startPointPicker() const { return m_from; }
    QWidget* startPointRow() const { return m_fromRow; }
    QPushButton* bringChangesButton() const { return m_bringChanges; }
    QLabel* footer() const { return m_footer; }
    VoskToolbarIconButton* createButton() const { return m_create; }
    VoskToolbarIconButton* closeButton() const { return m_close; }
    const QString& base() const { return m_base; }
    bool hasChanges() const { return m_hasChanges; }
    // The question about uncommitted changes has its answer.
    bool hasCheckedChanges() const { return m_hasCheckedChanges; }
    bool bringsChanges() const { return m_bringsChanges; }
    QStringList startPoints() const;

    // What Create and Return do.
    void create();

private:
    static QCoro::Task<> checkChanges(QPointer<NewBranchSheet> sheet, QPointer<ProjectBranchState> state);
    static QCoro::Task<> runCreation(QPointer<NewBranchSheet> sheet, QPointer<ProjectBranchState> state,
                                     NewBranchForm::Request request);

    QWidget* makeForm();
    void updateForm();
    void updateStartPoints();
    void showError(const std::optional<QString>& message);

    QPointer<ProjectBranchState> m_state;
    QString m_base;
    bool m_bringsChanges = true;
    bool m_hasChanges = false;
    bool m_hasCheckedChanges = false;
    QLineEdit* m_name;
    QLabel* m_error;
    QWidget* m_fromRow;
    QComboBox* m_from;
    QPushButton* m_bringChanges;
    QLabel* m_bringChangesMark;
    QLabel* m_footer;
    VoskToolbarIconButton* m_close;
    VoskToolbarIconButton* m_create;
};

} // namespace vosk
