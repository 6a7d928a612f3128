#pragma once

#include "Core/DeviceData/EdsHeaders.h"
#include "Core/DeviceData/EdsWorker.h"
#include "Core/DeviceData/GObjectRef.h"

#include "RunTask.h"

#include <QString>

#include <stdexcept>
#include <string>

namespace vosk::testing {

// A new local source (a task list, calendar or address book, by its
// extension's name) "On This Computer", added as a person adds one in
// another program; its uid, once this process's registry holds it. The
// registry's commit gives up waiting for the new source after two seconds,
// which a busy computer can take.
inline QString addLocalSource(const QString& name, const char* extension)
{
    std::function<QString()> commit = [name, extension] {
        GError* error = nullptr;
        GObjectRef<ESource> source = adoptGObject(e_source_new(nullptr, nullptr, &error));
        if (source) {
            e_source_set_parent(source.get(), "local-stub");
            e_source_set_display_name(source.get(), name.toUtf8().constData());
            e_source_backend_set_backend_name(E_SOURCE_BACKEND(e_source_get_extension(source.get(), extension)), "local");
        }
        if (!source || !e_source_registry_commit_source_sync(EdsWorker::shared().registry(), source.get(), nullptr, &error)) {
            const std::string message = error ? error->message : "not committed";
            g_clear_error(&error);
            throw std::runtime_error(message);
        }
        return QString::fromUtf8(e_source_get_uid(source.get()));
    };
    const QString uid = testsupport::runTask(EdsWorker::shared().run(std::move(commit)));
    const auto registered = [uid] {
        std::function<bool()> look = [uid] {
            const GObjectRef<ESource> found
                = adoptGObject(e_source_registry_ref_source(EdsWorker::shared().registry(), uid.toUtf8().constData()));
            return bool(found);
        };
        return testsupport::runTask(EdsWorker::shared().run(std::move(look)));
    };
    if (!testsupport::waitUntil(registered))
        throw std::runtime_error("the registry never listed the new source " + name.toStdString());
    return uid;
}

} // namespace vosk::testing
