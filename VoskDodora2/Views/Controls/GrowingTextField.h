#pragma once

#include <QPlainTextEdit>
#include <QString>

namespace vosk {

// A text field of one paragraph that wraps and grows with its text from one
// line up to a number of lines, and scrolls past them. Return submits the
// field instead of breaking the line; pasted line breaks become spaces.
class GrowingTextField final : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit GrowingTextField(int maximumLines, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    // How many lines the text takes at the field's width.
    int lineCount() const;
    // The field's height for that many lines of text.
    int heightForLines(int lines) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void returnPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitHeight();

    int m_maximumLines;
};

} // namespace vosk
