#pragma once

#include "Screens/ModelPicker/ModelPickerHeading.h"
#include "Screens/ModelPicker/ModelPickerRowButton.h"

#include <optional>

namespace vosk {

// A heading of the picker's root list: its title, the chat's model under the
// heading that holds it, and a chevron to its page.
class ModelPickerHeadingRow final : public ModelPickerRowButton {
    Q_OBJECT

public:
    static constexpr int minimumRowHeight = 44;

    ModelPickerHeadingRow(ModelPickerHeading heading, std::optional<QString> subtitle, QWidget* parent = nullptr);

    ModelPickerHeading heading() const { return m_heading; }
    const std::optional<QString>& subtitle() const { return m_subtitle; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ModelPickerHeading m_heading;
    std::optional<QString> m_subtitle;
};

} // namespace vosk
