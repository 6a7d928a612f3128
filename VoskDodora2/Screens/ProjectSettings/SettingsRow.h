#pragma once

#include <QAbstractButton>

class QHBoxLayout;
class QLabel;

namespace vosk {

// One row of a settings list: an optional leading view, the title, an
// optional trailing value in the secondary colour and an optional trailing
// mark (a chevron for a row that opens a page, a checkmark for the chosen
// one). The whole row takes clicks, and the space key when focused; a
// disabled row is drawn subdued. Titles and values are plain text.
class SettingsRow final : public QAbstractButton {
    Q_OBJECT

public:
    enum class Mark { none, chevron, checkmark };

    static constexpr int paddingX = 16;
    static constexpr int paddingY = 11;

    explicit SettingsRow(const QString& title, QWidget* parent = nullptr);

    // Takes the view over; shown before the title.
    void setLeading(QWidget* view);
    // Hidden when empty.
    void setValue(const QString& value);
    QString value() const;
    void setMark(Mark mark);
    Mark mark() const { return m_mark; }

    QLabel* titleLabel() const { return m_title; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshColors();

    QHBoxLayout* m_layout;
    QLabel* m_title;
    QLabel* m_value;
    QLabel* m_markLabel;
    Mark m_mark = Mark::none;
};

} // namespace vosk
