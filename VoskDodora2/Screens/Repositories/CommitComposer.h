#pragma once

#include <QWidget>

namespace vosk {

class CommitButton;
class CommitMessageField;

// The card at the foot of the commit sheet: the message field and the
// Commit button on the app's glass, in a rounded rectangle at most 680
// points wide.
class CommitComposer final : public QWidget {
    Q_OBJECT

public:
    static constexpr int maximumCardWidth = 680;

    explicit CommitComposer(QWidget* parent = nullptr);

    CommitMessageField* messageField() const { return m_field; }
    CommitButton* commitButton() const { return m_button; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CommitMessageField* m_field;
    CommitButton* m_button;
};

} // namespace vosk
