#pragma once

#include "Core/Repositories/ScopedRepository.h"
#include "Core/RunConfiguration/RepoType.h"

#include <QDialog>

#include <functional>

namespace vosk {

class NavigationStack;
class RepoTypeView;
class VoskToolbarIconButton;

// Asks for a repository's type before its first run, modal in the window:
// the repository-type page under a Close button. A pick is saved in the
// repository's owner project, reported, and closes the sheet; Close, Escape
// or the window's close button close it with no pick. The owner starts the
// run, if any, once the sheet reports it has gone (onGone), so that a run
// never starts under the sheet. Main thread.
class RepoTypeSheet final : public QDialog {
    Q_OBJECT

public:
    struct Callbacks {
        std::function<void(RepoType type)> onPick;
        // Once, after the sheet closed, picked or not.
        std::function<void()> onGone;
    };

    // Opens the sheet over the window (open(), never exec()); it deletes
    // itself once closed.
    static RepoTypeSheet* present(QWidget* window, const ScopedRepository& repository, Callbacks callbacks);

    RepoTypeSheet(const ScopedRepository& repository, Callbacks callbacks, QWidget* window);

    // The large detent over a window of the size.
    static QSize detentSize(const QSize& window);

    const ScopedRepository& repository() const { return m_repository; }
    RepoTypeView* typeView() const { return m_typeView; }
    VoskToolbarIconButton* closeButton() const { return m_close; }
    NavigationStack* navigation() const { return m_navigation; }

private:
    void pick(RepoType type);

    ScopedRepository m_repository;
    Callbacks m_callbacks;
    RepoTypeView* m_typeView;
    VoskToolbarIconButton* m_close;
    NavigationStack* m_navigation;
};

} // namespace vosk
