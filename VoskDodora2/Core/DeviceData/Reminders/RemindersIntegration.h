#pragma once

#include "Core/DeviceData/DeviceDates.h"
#include "Core/DeviceData/Reminders/ReminderListRecord.h"
#include "Core/DeviceData/Reminders/ReminderRecord.h"
#include "Core/DeviceData/Reminders/RemindersStore.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Foundation/Date.h"
#include "Integrations/CatalogTool.h"
#include "Json/Json.h"
#include "Values/JSONValue.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vosk {

// The reminder tools the agent uses: "list_lists", "find", "create",
// "update" and "complete". Made for one call; every read and write goes
// through the store.
class RemindersIntegration {
public:
    RemindersIntegration(std::shared_ptr<RemindersStore> store, DeviceDates dates,
                         std::function<duzudevi::Date()> now);

    // Runs the named tool with the arguments (any value other than an object
    // counts as an empty object). Never throws: a failure is an outcome whose
    // message is the sentence for the model.
    QCoro::Task<PackToolOutcome> call(QString name, duzudevi::Json arguments) const;

    // The five tools, made once, in the order above.
    static const std::vector<duzudevi::CatalogTool>& tools();

    // One operation per tool (the arguments an object): the answer text, or a throw.
    QCoro::Task<QString> listLists(duzudevi::Json arguments) const;
    QCoro::Task<QString> find(duzudevi::Json arguments) const;
    QCoro::Task<QString> create(duzudevi::Json arguments) const;
    QCoro::Task<QString> update(duzudevi::Json arguments) const;
    QCoro::Task<QString> complete(duzudevi::Json arguments) const;

    // The list whose id is the text, else the first whose title equals it
    // ignoring case; throws a DeviceToolError naming every list otherwise.
    QCoro::Task<ReminderListRecord> resolveList(QString text) const;
    // The store's priority for the "priority" argument; none when not given;
    // throws for a word that is not one of the priority words.
    static std::optional<int> priority(const duzudevi::Json& arguments);
    // The reminder's answer form, its dates in this integration's time zone.
    duzudevi::JSONValue reminderJSON(const ReminderRecord& reminder) const;
    static duzudevi::JSONValue listJSON(const ReminderListRecord& list);

private:
    static QCoro::Task<PackToolOutcome> run(RemindersIntegration integration, QString name,
                                            duzudevi::Json arguments);
    // The answer of a tool: "now", "time_zone" and the one key.
    QString answer(duzudevi::Date now, const QString& key, duzudevi::JSONValue value) const;

    std::shared_ptr<RemindersStore> m_store;
    DeviceDates m_dates;
    std::function<duzudevi::Date()> m_now;
};

} // namespace vosk
