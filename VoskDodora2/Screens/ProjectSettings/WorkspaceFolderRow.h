#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QMenu;

namespace duzudevi {
class ProjectModel;
} // namespace duzudevi

namespace vosk {

// A used project in a project's Workspace: its icon, its name and, below,
// its folder with the home folder as "~", cut in the middle when it does
// not fit. Its context menu and the Delete key both ask for its removal; it
// takes focus for the key.
class WorkspaceFolderRow final : public QWidget {
    Q_OBJECT

public:
    explicit WorkspaceFolderRow(std::shared_ptr<duzudevi::ProjectModel> used, QWidget* parent = nullptr);

    const std::shared_ptr<duzudevi::ProjectModel>& used() const { return m_used; }
    QLabel* nameLabel() const { return m_name; }
    // The whole folder as shown, before any cut.
    const QString& shownPath() const { return m_path; }
    // The row's menu with its one "Remove"; the caller owns it.
    QMenu* makeContextMenu();

signals:
    void removeRequested();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void elidePath();

    std::shared_ptr<duzudevi::ProjectModel> m_used;
    QString m_path;
    QLabel* m_name;
    QLabel* m_pathLabel;
};

} // namespace vosk
