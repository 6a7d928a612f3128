#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

#include <optional>

class QHBoxLayout;
class QLabel;

namespace vosk {

class SmallProgressIndicator;

// The header of a step that opens and closes: a plain button over the whole
// row with a mark in a column 16 points wide (a symbol or a small spinner),
// the title, a flexible gap and a chevron that turns down while the step is
// open. A tap anywhere on the row toggles; the owner decides and sets the
// new state. The title is outside text, shown plain; it is also the
// button's accessible name.
class StepHeaderButton final : public QAbstractButton {
    Q_OBJECT

public:
    // Tool calls line their parts up on the title's first line; the other
    // steps centre them.
    enum class Alignment { firstLine, centre };

    static constexpr int markColumnWidth = 16;
    static constexpr int spacing = 8;

    explicit StepHeaderButton(Alignment alignment, QWidget* parent = nullptr);

    // A symbol in that colour, or the spinner when no symbol is given.
    void setMark(const std::optional<QString>& symbol, const QColor& color);
    void setTitle(const QString& title, const QColor& color);
    // Turns the chevron; with `animated` on the toggle's spring.
    void setExpanded(bool isExpanded, bool animated);
    void setHint(const QString& hint);

    std::optional<QString> markSymbol() const { return m_markSymbol; }
    bool showsSpinner() const { return !m_markSymbol; }
    QColor markColor() const { return m_markColor; }
    QLabel* titleLabel() const { return m_title; }
    QColor titleColor() const { return m_titleColor; }
    bool isExpanded() const { return m_isExpanded; }
    // The chevron's turn in degrees: 0 closed, 90 open.
    double chevronTurn() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void paintMark();

    class Chevron;

    Alignment m_alignment;
    QLabel* m_symbol;
    SmallProgressIndicator* m_spinner;
    QLabel* m_title;
    Chevron* m_chevron;
    std::optional<QString> m_markSymbol;
    QColor m_markColor;
    QColor m_titleColor;
    bool m_isExpanded = false;
};

} // namespace vosk
