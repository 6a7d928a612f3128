#pragma once

#include "Storage/ProjectLayout.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

namespace duzudevi {
class ProjectModel;
}

namespace vosk {

// Tells its owner when the folders a project reaches change: the projects it
// uses, or the repositories its folder holds. Not when it starts watching,
// and not when a value is set again unchanged. Main thread only.
class ProjectFoldersObserver final : public QObject {
    Q_OBJECT

public:
    ProjectFoldersObserver(std::shared_ptr<duzudevi::ProjectModel> project, std::function<void()> onChange,
                           QObject* parent = nullptr);

private:
    void usedProjectsChanged(const QStringList& ids);
    void layoutChanged(const duzudevi::ProjectLayout& layout);

    std::shared_ptr<duzudevi::ProjectModel> m_project;
    std::function<void()> m_onChange;
    QStringList m_usedProjectIDs;
    duzudevi::ProjectLayout m_layout;
};

} // namespace vosk
