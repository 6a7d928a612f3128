#pragma once

#include <QLabel>
#include <QPointer>

class QVariantAnimation;

namespace vosk {

// A one-line label of plain text whose new text fades in while the old one
// fades out, on the spring it is given; a label that is not shown, or a
// person who asked the desktop for less motion, sees the new text at once.
// Main thread.
class CrossFadeLabel final : public QLabel {
    Q_OBJECT

public:
    CrossFadeLabel(double response, double dampingFraction, QWidget* parent = nullptr);

    void setTextFading(const QString& text);
    // How far the new text has faded in (0 to 1); 1 once no fade runs.
    double fadeProgress() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_response;
    double m_dampingFraction;
    QString m_leavingText;
    QPointer<QVariantAnimation> m_fade;
};

} // namespace vosk
