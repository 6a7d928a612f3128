/*
 * Opens the web engine's shared library with dlopen on the first call to load() and keeps the
 * outcome in one static state for the rest of the process. Later calls return that outcome without
 * touching the disk, and failure() reads the loader's message from the same state.
 */
#include "Views/Bridges/WebEngineModule.h"

#include "Configuration/Vidiv.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <dlfcn.h>

namespace vosk::WebEngineModule {

namespace {

constexpr const char* moduleFileName = "TarnwickWebEngine.so";

struct ModuleState {
    bool tried = false;
    bool loaded = false;
    QString failure;
};

ModuleState& state()
{
    static ModuleState moduleState;
    return moduleState;
}

// Beside the program in the build, in its library folder once installed.
QString modulePath()
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QString beside = programFolder + u'/' + QLatin1String(moduleFileName);
    if (QFileInfo::exists(beside))
        return beside;
    // A program in /opt/app/bin gets /opt/app/bin/../lib/tarnwick/ here. The path is not checked,
    // so a missing file shows up as a dlopen failure.
    return programFolder + QStringLiteral("/../lib/tarnwick/") + QLatin1String(moduleFileName);
}

} // namespace

bool load()
{
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    ModuleState& module = state();
    if (module.tried)
        return module.loaded;
    // Set before the attempt, so that a failed one counts too.
    module.tried = true;
    const QByteArray path = modulePath().toLocal8Bit();
    // Its parts install themselves as it loads; the handle stays open for
    // the program's life.
    if (dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL)) {
        module.loaded = true;
        return true;
    }
    // dlerror() clears its message once it is read, so the text is kept here for both the log and
    // failure().
    module.failure = QString::fromLocal8Bit(dlerror());
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::error, QStringLiteral("The web engine could not be loaded"),
                                   {{QStringLiteral("error"), module.failure}});
    return false;
}

QString failure()
{
    return state().failure;
}

} // namespace vosk::WebEngineModule
