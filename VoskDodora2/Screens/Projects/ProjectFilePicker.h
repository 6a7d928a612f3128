#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace vosk {

// Asks the person for folders or files on disk for the add-project screens,
// without blocking: the answer comes later through the callback, an empty
// one when they cancelled. Screens hold it as an interface so that tests can
// answer in the person's place. GUI thread only.
class ProjectFilePicker {
public:
    enum class Selection { oneFolder, files };

    struct Request {
        Selection selection = Selection::oneFolder;
        QString title;
        // Where the picker starts; the home folder when none.
        std::optional<QString> startFolder;
    };

    using Answer = std::function<void(const QStringList& paths)>;

    virtual ~ProjectFilePicker() = default;

    // Shown over the parent's window; the answer runs once, never inside this call.
    virtual void pick(QWidget* parent, const Request& request, Answer answer) = 0;

    // The file dialog of this desktop.
    static std::shared_ptr<ProjectFilePicker> dialogs();
};

} // namespace vosk
