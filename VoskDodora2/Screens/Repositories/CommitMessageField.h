#pragma once

#include <QPlainTextEdit>

namespace vosk {

// The commit message: plain text with the placeholder "Commit message",
// growing from one line to six as the person types, then scrolling.
class CommitMessageField final : public QPlainTextEdit {
    Q_OBJECT

public:
    static constexpr int maximumLines = 6;

    explicit CommitMessageField(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int heightForLines(int lines) const;
    void followText();
};

} // namespace vosk
