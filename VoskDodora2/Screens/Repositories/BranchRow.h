#pragma once

#include "Screens/Repositories/BranchRowActions.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;

namespace vosk {

class BranchActionButton;
class MiddleElidedLabel;
class SmallProgressIndicator;

// One row of the branches list: the checked-out branch with its checkmark
// and its action lines, another local branch with its one action, or a
// remote branch in the subdued colour. A tap on a row that is not the
// checked-out one asks to switch to it; the sheet decides whether it may.
class BranchRow final : public QWidget {
    Q_OBJECT

public:
    enum class Kind { current, local, remote };

    struct ActionLine {
        BranchRowActions::Action action;
        QString detail;
        bool isRunning = false;

        bool operator==(const ActionLine&) const = default;
    };

    struct Content {
        Kind kind = Kind::local;
        QString name;
        // The checked-out branch's lines, or the line saying why there are none.
        std::vector<ActionLine> lines = {};
        std::optional<QString> note = std::nullopt;
        // Another local branch's button.
        std::optional<ActionLine> action = std::nullopt;
        // A switch to this row's branch runs.
        bool isSwitching = false;
        // No branch action runs: buttons take presses and the row takes taps.
        bool isIdle = true;

        bool operator==(const Content&) const = default;
    };

    static Content current(const LocalBranch& branch, const std::optional<QString>& remote,
                           const std::optional<BranchActivity>& activity);
    static Content local(const LocalBranch& branch, const std::optional<QString>& remote,
                         const std::optional<BranchActivity>& activity);
    static Content remoteBranch(const QString& name, const std::optional<BranchActivity>& activity);

    BranchRow(Content content, std::function<void(BranchRowActions::Action)> startAction, QWidget* parent = nullptr);

    const Content& content() const { return m_content; }
    QList<BranchActionButton*> actionButtons() const { return m_buttons; }
    QList<QLabel*> detailLabels() const { return m_details; }
    QLabel* noteLabel() const { return m_note; }
    QLabel* checkmark() const { return m_checkmark; }
    SmallProgressIndicator* switchSpinner() const { return m_switchSpinner; }

signals:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* makeNameLine();
    QWidget* makeActionLine(const ActionLine& line);
    BranchActionButton* makeButton(const ActionLine& line);

    Content m_content;
    std::function<void(BranchRowActions::Action)> m_startAction;
    QList<BranchActionButton*> m_buttons;
    QList<QLabel*> m_details;
    QLabel* m_note = nullptr;
    QLabel* m_checkmark = nullptr;
    SmallProgressIndicator* m_switchSpinner = nullptr;
};

} // namespace vosk
