#pragma once

#include "Core/Repositories/UncommittedChangesState.h"

#include <QAbstractButton>

#include <functional>
#include <optional>

class QLabel;

namespace vosk {

class NumericTextLabel;

// One glass capsule that tells how many lines of a project's work are not
// committed yet ("+12 −3 lines changed") and leads to reviewing and
// committing them. A plain view over the values its presenter hands in: it
// reads no store and starts no work; a press anywhere in the capsule runs
// the presenter's action. While the agent works it is disabled with its
// chevron dimmed, and its counts still follow. Each count rolls to a new
// value on a spring, or changes at once under reduced motion and while the
// bar is hidden.
class UncommittedChangesBar final : public QAbstractButton {
    Q_OBJECT

public:
    struct Values {
        UncommittedChangesState::Summary summary;
        // The agent works on the project.
        bool isLocked = false;
        // Shown in place of the words "lines changed".
        std::optional<QString> repositoryName;

        bool operator==(const Values&) const = default;
    };

    static constexpr int sideInset = 16;
    static constexpr int itemSpacing = 6;
    // The least room between the words and the chevron.
    static constexpr int chevronGap = 8;
    static constexpr int minimumBarHeight = 44;
    static constexpr int maximumBarWidth = 680;
    static constexpr double lockedChevronOpacity = 0.4;
    static constexpr double countResponse = 0.5;
    static constexpr double countDampingFraction = 0.85;

    UncommittedChangesBar(const Values& values, std::function<void()> onCommit, QWidget* parent = nullptr);

    // Shows the values: counts that changed roll to their new value while
    // the bar is shown.
    void setValues(const Values& values);
    const Values& values() const { return m_values; }

    NumericTextLabel* insertionsLabel() const { return m_insertions; }
    NumericTextLabel* deletionsLabel() const { return m_deletions; }
    QLabel* captionLabel() const { return m_caption; }
    QRect chevronRect() const;
    double chevronOpacity() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool hitButton(const QPoint& position) const override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showCount(NumericTextLabel* label, qint64 count, const QString& text);
    void applyColors();
    void placeContents();
    int chevronSide() const;
    // The words after the counts, whole, and how wide they are.
    QString caption() const;
    int captionWidth() const;
    int widthBesideCaption() const;

    Values m_values;
    NumericTextLabel* m_insertions;
    NumericTextLabel* m_deletions;
    QLabel* m_caption;
};

} // namespace vosk
