#pragma once

#include <QWidget>

namespace vosk {

// What the browser panel lays over the page and lets every click through:
// the white flash of a screenshot, and the red border while the person
// draws on the page.
class BrowserPageDecorations final : public QWidget {
    Q_OBJECT

public:
    static constexpr double annotationBorderWidth = 2.5;

    explicit BrowserPageDecorations(QWidget* parent = nullptr);

    void setFlashOpacity(double opacity);
    void setAnnotationBorder(bool isShown);
    void setCornerRadius(double radius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_flashOpacity = 0;
    bool m_isAnnotationBorderShown = false;
    double m_cornerRadius = 0;
};

} // namespace vosk
