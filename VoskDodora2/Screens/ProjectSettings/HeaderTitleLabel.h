#pragma once

#include <QFont>
#include <QLabel>

namespace vosk {

// A project's name over its settings, centred: it wraps to at most two lines
// and, when two lines at its full size do not hold it, shrinks to no less
// than 0.7 of that size before what still does not fit is cut off. Plain text.
class HeaderTitleLabel final : public QLabel {
    Q_OBJECT

public:
    static constexpr int maximumLines = 2;
    static constexpr double smallestScale = 0.7;

    explicit HeaderTitleLabel(const QFont& font, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    // The largest scale of the font, in steps of 0.05 down to the smallest,
    // at which the text wraps into the lines allowed in the width.
    static double fittingScale(const QString& text, const QFont& font, int width);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();

    QFont m_fullFont;
};

} // namespace vosk
