#pragma once

#include "Screens/Projects/AddProjectChoice.h"

#include <QMenu>

#include <vector>

namespace vosk {

// The "Add Project" menu: the built-in templates, GitHub, an empty
// repository or folder, a clone by address, a folder opened in place, and
// folders or files copied in. It only reports the pick.
class AddProjectMenu final : public QMenu {
    Q_OBJECT

public:
    struct Entry {
        // A section's first entry carries its header, when it has one.
        QString sectionHeader;
        bool startsSection = false;
        QString title;
        QString symbol;
        AddProjectChoice choice;
    };

    // Top to bottom.
    static std::vector<Entry> entries();
    // "iOS App" and "swift", "Game" and "gamecontroller".
    static QString templateSymbol(ProjectTemplate projectTemplate);

    explicit AddProjectMenu(QWidget* parent = nullptr);

    // The entry's action; null when the menu has none of that title.
    QAction* action(const QString& title) const;

signals:
    void picked(const vosk::AddProjectChoice& choice);
};

} // namespace vosk
