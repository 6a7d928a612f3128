/*
 * Pairs a title with a check box and passes the box's clicks on as flipped, carrying the new
 * state.
 */
#include "Screens/ProjectSettings/SettingsSwitchRow.h"

#include "Screens/ProjectSettings/SettingsRow.h"
#include "Views/Style/TextStyles.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

namespace vosk {

SettingsSwitchRow::SettingsSwitchRow(const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_toggle(new QCheckBox(this))
{
    auto* label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setText(title);
    label->setFont(TextStyles::font(TextStyle::Body));
    // The buddy lets a shortcut marked with & in the title move the focus to the check box.
    label->setBuddy(m_toggle);
    m_toggle->setAccessibleName(title);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(SettingsRow::paddingX, SettingsRow::paddingY, SettingsRow::paddingX, SettingsRow::paddingY);
    layout->addWidget(label, 1);
    layout->addWidget(m_toggle);
    // clicked and not toggled: QCheckBox emits toggled for setChecked as well, so setOn would
    // otherwise be announced and a handler that writes the value back could loop.
    connect(m_toggle, &QCheckBox::clicked, this, &SettingsSwitchRow::flipped);
}

bool SettingsSwitchRow::isOn() const
{
    return m_toggle->isChecked();
}

void SettingsSwitchRow::setOn(bool on)
{
    // Only clicks announce a flip.
    m_toggle->setChecked(on);
}

} // namespace vosk
