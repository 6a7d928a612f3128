#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

namespace vosk {

// An invisible view a screen places beside a folder listing it keeps current:
// while the view is on screen, changes to the folder's own entries (and the
// folder being deleted or renamed) call onChange once per burst, on the GUI
// thread. Changes inside subfolders are not reported. A folder that cannot be
// watched is silently not watched.
class FolderChangeWatcher : public QWidget {
    Q_OBJECT

public:
    // How long after the last event of a burst onChange is called.
    static constexpr std::chrono::milliseconds debounceInterval{250};

    // Watches one folder at a time through inotify on the folder itself; its
    // descriptor is read on the GUI thread. A watch follows the folder's node,
    // also after the folder was renamed, moved or deleted, until stopped.
    class Watcher {
    public:
        Watcher();
        ~Watcher();
        Watcher(const Watcher&) = delete;
        Watcher& operator=(const Watcher&) = delete;

        // Stops any running watch, then watches folder; nothing is watched
        // when the folder cannot be (missing, no permission, out of watches).
        void start(const QString& folder, std::function<void()> onChange);
        // Cancels the scheduled call and closes the descriptor.
        void stop();

    private:
        struct Source;

        void readEvents();
        void deliverChange();

        std::unique_ptr<Source> m_source;
        QTimer m_pending;
    };

    FolderChangeWatcher(QString folder, std::function<void()> onChange, QWidget* parent = nullptr);
    ~FolderChangeWatcher() override;

    const QString& folder() const { return m_folder; }
    // While the view is on screen, a different folder restarts the watch on it.
    void setFolder(const QString& folder);

    QSize sizeHint() const override { return {0, 0}; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QString m_folder;
    std::function<void()> m_onChange;
    Watcher m_watcher;
};

} // namespace vosk
