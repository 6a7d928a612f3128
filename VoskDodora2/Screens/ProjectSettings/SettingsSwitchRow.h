#pragma once

#include <QWidget>

class QCheckBox;

namespace vosk {

// A settings row with a title and a switch. Only the person's flips are
// announced; setOn shows a value without announcing it.
class SettingsSwitchRow final : public QWidget {
    Q_OBJECT

public:
    explicit SettingsSwitchRow(const QString& title, QWidget* parent = nullptr);

    bool isOn() const;
    void setOn(bool on);
    QCheckBox* toggle() const { return m_toggle; }

signals:
    void flipped(bool on);

private:
    QCheckBox* m_toggle;
};

} // namespace vosk
