#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace vosk {

class SelectablePlainText;

// One labelled block of an opened tool call: the label in small semibold
// secondary letters, and under it the value in full, monospaced and
// selectable, on a rounded fill as wide as the column.
class LabelledBlock final : public QWidget {
    Q_OBJECT

public:
    static constexpr int labelSpacing = 4;
    static constexpr int padding = 10;
    static constexpr double cornerRadius = 10;

    LabelledBlock(const QString& label, const QString& value, QWidget* parent = nullptr);

    QString label() const;
    QString value() const;
    QLabel* labelView() const { return m_label; }
    SelectablePlainText* valueView() const { return m_value; }

private:
    class Box;

    QLabel* m_label;
    SelectablePlainText* m_value;
};

} // namespace vosk
