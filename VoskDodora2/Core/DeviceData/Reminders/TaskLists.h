#pragma once

#include "Core/DeviceData/EdsHeaders.h"
#include "Core/DeviceData/GObjectRef.h"
#include "Core/DeviceData/Reminders/ReminderListRecord.h"

#include <QString>

#include <vector>

namespace vosk::TaskLists {

// The task list sources of the registry and the clients that reach them.
// Only inside jobs on the EDS worker thread.

// Every enabled task list, in the registry's order.
std::vector<GObjectRef<ESource>> enabledSources(ESourceRegistry* registry);
// The enabled task list with that uid; empty when there is none.
GObjectRef<ESource> source(ESourceRegistry* registry, const QString& uid);
// Where new reminders go; empty when there is no such list.
GObjectRef<ESource> defaultSource(ESourceRegistry* registry);
// A client of the list, opened on first use and kept; throws TaskListError
// when it cannot be opened.
GObjectRef<ECalClient> connect(ESource* source);
// The list as the tools report it; the client tells whether it is writable.
ReminderListRecord record(ESourceRegistry* registry, ESource* source, ECalClient* client, const QString& defaultUid);

QString uidOf(ESource* source);
QString titleOf(ESource* source);

} // namespace vosk::TaskLists
