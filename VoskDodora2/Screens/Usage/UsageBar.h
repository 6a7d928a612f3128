#pragma once

#include <QWidget>

namespace vosk {

// A thin rounded bar filled to a share: the usage popover's rows. Red above
// 0.9 of `alarmShare`, else in the secondary colour, over a faint track.
class UsageBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 6;

    // `value` is what the bar fills (0…1); `alarmShare` is the used share
    // that decides its colour, which may be the opposite of the fill.
    UsageBar(double value, double alarmShare, QWidget* parent = nullptr);

    double value() const { return m_value; }
    bool isAlarming() const;
    QColor tint() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_value;
    double m_alarmShare;
};

} // namespace vosk
