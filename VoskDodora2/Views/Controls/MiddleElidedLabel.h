#pragma once

#include <QLabel>
#include <QString>

namespace vosk {

// One line of outside text (a branch name) cut in the middle when it does
// not fit, so that both its start and its end stay readable. The whole text
// stays its accessible name and tooltip.
class MiddleElidedLabel final : public QLabel {
    Q_OBJECT

public:
    explicit MiddleElidedLabel(const QString& text, QWidget* parent = nullptr);

    const QString& fullText() const { return m_fullText; }
    void setFullText(const QString& text);

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();

    QString m_fullText;
};

} // namespace vosk
