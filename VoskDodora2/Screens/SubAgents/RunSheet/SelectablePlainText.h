#pragma once

#include <QTextEdit>

#include <memory>
#include <optional>
#include <utility>

class QTextDocument;

namespace vosk {

// A text shown whole and plain (never read as markup), that the person can
// select and copy: a read-only text view without frame, background or
// scroll bars, wrapped at word boundaries or anywhere a long token needs,
// as tall as its width needs.
class SelectablePlainText final : public QTextEdit {
    Q_OBJECT

public:
    explicit SelectablePlainText(QWidget* parent = nullptr);
    ~SelectablePlainText() override;

    QString text() const { return m_text; }
    void setText(const QString& text);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void forgetMeasures();

    QString m_text;
    // A copy laid out at the width last asked for, so that asking does not
    // lay the shown text out again.
    mutable std::unique_ptr<QTextDocument> m_measuring;
    mutable std::optional<std::pair<int, int>> m_measured;
};

} // namespace vosk
