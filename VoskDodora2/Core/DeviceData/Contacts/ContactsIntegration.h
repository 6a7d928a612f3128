#pragma once

#include "Core/DeviceData/Contacts/ContactBirthday.h"
#include "Core/DeviceData/Contacts/ContactChanges.h"
#include "Core/DeviceData/Contacts/ContactRecord.h"
#include "Core/DeviceData/Contacts/ContactsStore.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Integrations/CatalogTool.h"
#include "Json/Json.h"
#include "Values/JSONValue.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vosk {

// The contacts integration as the agent sees it: the tools find, get, create
// and update over a contacts store. A value made for one call.
class ContactsIntegration {
public:
    explicit ContactsIntegration(std::shared_ptr<ContactsStore> store);

    // find, get, create and update, made once.
    static const std::vector<duzudevi::CatalogTool>& tools();
    // The input schema of one e-mail or phone entry, made once.
    static const duzudevi::JSONValue& labeledSchema();

    // Runs the tool of that name with the call's arguments (an object; any
    // other value counts as an empty one). Never throws: a failure is an
    // outcome whose message says what went wrong.
    QCoro::Task<PackToolOutcome> call(QString name, duzudevi::Json arguments) const;

    // The changes of a create or an update; throws DeviceToolError for an
    // unreadable birthday or a list whose entries are all unusable.
    static ContactChanges changes(const duzudevi::Json& arguments);
    // The entries of a list member; none when the member is not a list.
    static std::optional<std::vector<ContactRecord::Labeled>> labeledValues(const QString& member,
                                                                            const duzudevi::Json& arguments);
    // 1990-05-21 or --05-21; none for anything else, a day the month does not have included.
    static std::optional<ContactBirthday> birthday(const QString& text);

private:
    std::shared_ptr<ContactsStore> m_store;
};

} // namespace vosk
