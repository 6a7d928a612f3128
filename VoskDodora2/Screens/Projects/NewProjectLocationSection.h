#pragma once

#include "Screens/Projects/ProjectFilePicker.h"

#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;

namespace vosk {

class MiddleElidedLabel;
class SectionFooter;

// The form section that shows the folder a new project's folder is made in
// and lets the person choose another. It keeps the choice for the page that
// shows it and stores nothing itself: the project intake remembers the
// folder once a project is made there.
class NewProjectLocationSection final : public QWidget {
    Q_OBJECT

public:
    NewProjectLocationSection(
        std::optional<QString> location, std::shared_ptr<ProjectFilePicker> picker, QWidget* parent = nullptr);

    // "~" for the home folder, "~/…" inside it, the whole path elsewhere; "None" without one.
    static QString displayPath(const std::optional<QString>& location);
    static QString footerText(const std::optional<QString>& location);

    const std::optional<QString>& location() const { return m_location; }
    void setLocation(const std::optional<QString>& location);
    // While the page makes its project: "Choose…" takes no taps.
    void setChoosingDisabled(bool disabled);

    MiddleElidedLabel* path() const { return m_path; }
    QPushButton* chooseButton() const { return m_choose; }
    SectionFooter* footer() const { return m_footer; }

signals:
    // Only for a folder the person picked.
    void locationChosen();

private:
    void choose();
    void showLocation();

    std::optional<QString> m_location;
    std::shared_ptr<ProjectFilePicker> m_picker;
    MiddleElidedLabel* m_path;
    QPushButton* m_choose;
    SectionFooter* m_footer;
};

} // namespace vosk
