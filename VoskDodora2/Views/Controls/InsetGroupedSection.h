#pragma once

#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace vosk {

// One section of an inset grouped list: its rows stacked on a rounded card
// of the base colour, a hairline between two rows starting at the inset.
class InsetGroupedSection final : public QWidget {
    Q_OBJECT

public:
    static constexpr int cornerRadius = 10;

    // The hairlines start this far in from the leading edge.
    explicit InsetGroupedSection(int separatorInset, QWidget* parent = nullptr);

    QList<QWidget*> rows() const;
    // Takes the rows over; the rows shown before and not among them are
    // deleted later, so one of them may be the caller.
    void setRows(const QList<QWidget*>& rows);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_separatorInset;
    QVBoxLayout* m_layout;
};

} // namespace vosk
