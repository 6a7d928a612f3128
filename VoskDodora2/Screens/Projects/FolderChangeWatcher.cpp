#include "Screens/Projects/FolderChangeWatcher.h"

#include "Foundation/FileDescriptor.h"

#include <QCoreApplication>
#include <QFile>
#include <QShowEvent>
#include <QSocketNotifier>
#include <QThread>

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <utility>

namespace vosk {

namespace {

// Entries added, removed or renamed in the folder, and the folder itself going
// away. Changes to the entries' contents or attributes are not asked for.
constexpr uint32_t folderChangeEvents
    = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

bool isOnMainThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

// The running watch. Member order matters: the notifier goes before the
// descriptor it reads is closed.
struct FolderChangeWatcher::Watcher::Source {
    duzudevi::FileDescriptor descriptor;
    std::function<void()> onChange;
    std::unique_ptr<QSocketNotifier> notifier;
};

FolderChangeWatcher::Watcher::Watcher()
{
    m_pending.setSingleShot(true);
    m_pending.setInterval(debounceInterval);
    QObject::connect(&m_pending, &QTimer::timeout, &m_pending, [this] { deliverChange(); });
}

FolderChangeWatcher::Watcher::~Watcher()
{
    stop();
}

void FolderChangeWatcher::Watcher::start(const QString& folder, std::function<void()> onChange)
{
    Q_ASSERT(isOnMainThread());
    stop();
    duzudevi::FileDescriptor descriptor(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!descriptor.isValid())
        return;
    if (::inotify_add_watch(descriptor.get(), QFile::encodeName(folder).constData(), folderChangeEvents) < 0)
        return;
    auto source = std::make_unique<Source>();
    source->descriptor = std::move(descriptor);
    source->onChange = std::move(onChange);
    source->notifier = std::make_unique<QSocketNotifier>(source->descriptor.get(), QSocketNotifier::Read);
    QObject::connect(
        source->notifier.get(), &QSocketNotifier::activated, source->notifier.get(), [this] { readEvents(); });
    m_source = std::move(source);
}

void FolderChangeWatcher::Watcher::stop()
{
    m_pending.stop();
    m_source.reset();
}

// Every event restarts the wait, so a burst gives one call after its last event.
void FolderChangeWatcher::Watcher::readEvents()
{
    Q_ASSERT(isOnMainThread());
    alignas(inotify_event) std::array<char, 4096> events{};
    bool changed = false;
    while (::read(m_source->descriptor.get(), events.data(), events.size()) > 0)
        changed = true;
    if (changed)
        m_pending.start();
}

void FolderChangeWatcher::Watcher::deliverChange()
{
    // A copy: the screen may restart or stop this watcher from its callback.
    const std::function<void()> onChange = m_source->onChange;
    onChange();
}

FolderChangeWatcher::FolderChangeWatcher(QString folder, std::function<void()> onChange, QWidget* parent)
    : QWidget(parent)
    , m_folder(std::move(folder))
    , m_onChange(std::move(onChange))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

FolderChangeWatcher::~FolderChangeWatcher() = default;

void FolderChangeWatcher::setFolder(const QString& folder)
{
    if (folder == m_folder)
        return;
    m_folder = folder;
    if (isVisible())
        m_watcher.start(m_folder, m_onChange);
}

// Spontaneous show and hide events come from the window being minimized and
// restored; the listing stays on screen then, so the watch keeps running.
void FolderChangeWatcher::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        m_watcher.start(m_folder, m_onChange);
}

void FolderChangeWatcher::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        m_watcher.stop();
}

} // namespace vosk
