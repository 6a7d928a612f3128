#pragma once

#include <QWidget>

class QLabel;

namespace vosk {

// The failure of a chat's last turn under the transcript's rows: a warning
// sign and the error's sentence, both red, on glass tinted red.
class TranscriptErrorBanner final : public QWidget {
    Q_OBJECT

public:
    static constexpr int paddingX = 16;
    static constexpr int paddingY = 14;
    static constexpr int spacing = 8;
    static constexpr double cornerRadius = 18;
    static constexpr double tintOpacity = 0.18;

    explicit TranscriptErrorBanner(QWidget* parent = nullptr);

    // Shown as plain text, whatever it holds.
    void setMessage(const QString& message);
    QString message() const;
    QLabel* messageLabel() const { return m_message; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColors();

    QLabel* m_symbol;
    QLabel* m_message;
};

} // namespace vosk
