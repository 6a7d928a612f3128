#pragma once

#include "Core/ProjectFiles/ProjectFileSearchResult.h"
#include "Screens/ProjectFiles/FileEntryRow.h"

#include <optional>

namespace vosk {

// One match of a files search: its name over where it lies and, for a file,
// its size. A label only: the results list handles taps.
class ProjectFileSearchRowLabel final : public FileEntryRow {
    Q_OBJECT

public:
    // The size and the folder the match is in ("2 kB • src/app"), either
    // alone when the other is missing; nothing for a folder at the top.
    static std::optional<QString> detailText(const ProjectFileSearchResult& result);

    explicit ProjectFileSearchRowLabel(ProjectFileSearchResult result, QWidget* parent = nullptr);

    const ProjectFileSearchResult& result() const { return m_result; }

private:
    ProjectFileSearchResult m_result;
};

} // namespace vosk
