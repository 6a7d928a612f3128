#pragma once

#include <QString>
#include <QToolButton>

class QLabel;
class QStackedWidget;

namespace vosk {

class MiddleElidedLabel;
class SmallProgressIndicator;

// The toolbar look of the branch chip and of the repository picker: the
// branch symbol in a 20 × 20 square (a small spinner in its place while
// busy), then one line of monospaced text, cut in the middle when it is too
// wide, with 6 points on either side. The whole button, at least 44 points
// high, takes taps.
class BranchToolbarButton : public QToolButton {
    Q_OBJECT

public:
    static constexpr int iconSide = 20;
    static constexpr int spacing = 6;
    static constexpr int horizontalInset = 6;
    static constexpr int minimumHeight = 44;

    explicit BranchToolbarButton(const QString& text, QWidget* parent = nullptr);

    void setLabelText(const QString& text);
    // None by default; the text then takes the width it needs.
    void setMaximumTextWidth(int width);
    void setBusy(bool isBusy);
    bool isBusy() const;

    MiddleElidedLabel* textLabel() const { return m_text; }
    QLabel* symbol() const { return m_symbol; }
    SmallProgressIndicator* spinner() const { return m_spinner; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void drawSymbol();

    QStackedWidget* m_iconSlot;
    QLabel* m_symbol;
    SmallProgressIndicator* m_spinner;
    MiddleElidedLabel* m_text;
    int m_maximumTextWidth = QWIDGETSIZE_MAX;
};

} // namespace vosk
