/*
 * Turns simctl's JSON list of runtimes, each with its device types, into a list of models, each
 * with its runtimes. parse keeps the available iOS runtimes, sorts them newest first and then
 * regroups them, so the order of models and of each model's runtimes both follow from that one
 * sort. modelsOf filters a copy by family and minimum version, and offers and defaultPick build on
 * it, so all three agree on what fits.
 */
#include "Core/Simulators/SimulatorCatalog.h"

#include "Json/JsonText.h"

#include <algorithm>
#include <map>

namespace vosk {

namespace {

using duzudevi::Json;

// The pointer leads into the given object and holds only while that object lives unchanged.
const Json* stringMember(const Json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? &*found : nullptr;
}

// The value must be a string, as stringMember ensures; any other type would throw.
QString textOf(const Json& value)
{
    return QString::fromStdString(value.get<std::string>());
}

// A runtime with its device types copied out of the document, ready to be regrouped by model.
struct TakenRuntime {
    SimulatorRuntime runtime;
    std::vector<Json> deviceTypes;
};

std::optional<TakenRuntime> availableIOSRuntime(const Json& entry)
{
    if (!entry.is_object())
        return std::nullopt;
    const Json* platform = stringMember(entry, "platform");
    const auto available = entry.find("isAvailable");
    const Json* identifier = stringMember(entry, "identifier");
    const Json* version = stringMember(entry, "version");
    // isAvailable must be the JSON boolean true: a missing member, false or the text "true" leaves
    // the runtime out.
    if (!platform || textOf(*platform) != QStringLiteral("iOS") || available == entry.end() || *available != true || !identifier
        || !version)
        return std::nullopt;
    TakenRuntime taken{{textOf(*identifier), textOf(*version)}, {}};
    // One entry that is not an object drops the whole list. The runtime is then kept without
    // device types and adds no model.
    const auto types = entry.find("supportedDeviceTypes");
    if (types != entry.end() && types->is_array()
        && std::all_of(types->begin(), types->end(), [](const Json& type) { return type.is_object(); }))
        taken.deviceTypes.assign(types->begin(), types->end());
    return taken;
}

std::optional<SimulatorFamily> familyOf(const QString& productFamily)
{
    if (productFamily == QStringLiteral("iPhone"))
        return SimulatorFamily::iPhone;
    if (productFamily == QStringLiteral("iPad"))
        return SimulatorFamily::iPad;
    return std::nullopt;
}

std::vector<TakenRuntime> newestFirst(const Json& list)
{
    std::vector<TakenRuntime> runtimes;
    for (const Json& entry : list) {
        if (std::optional<TakenRuntime> taken = availableIOSRuntime(entry))
            runtimes.push_back(std::move(*taken));
    }
    // Runtimes of equal version keep the order they were listed in.
    std::stable_sort(runtimes.begin(), runtimes.end(), [](const TakenRuntime& left, const TakenRuntime& right) {
        return compareVersions(left.runtime.version, right.runtime.version) > 0;
    });
    return runtimes;
}

SimulatorCatalog catalogOf(const std::vector<TakenRuntime>& runtimes)
{
    SimulatorCatalog catalog;
    // Positions in catalog.models and not pointers, as a push_back may move the models.
    std::map<QString, std::size_t> indexByID;
    for (const TakenRuntime& taken : runtimes) {
        for (const Json& type : taken.deviceTypes) {
            const Json* identifier = stringMember(type, "identifier");
            const Json* name = stringMember(type, "name");
            const Json* productFamily = stringMember(type, "productFamily");
            const std::optional<SimulatorFamily> family = productFamily ? familyOf(textOf(*productFamily)) : std::nullopt;
            if (!identifier || !name || !family)
                continue;
            const QString id = textOf(*identifier);
            // The size before the push is the index the new model will get. As the newest runtime
            // comes first, a model takes its place and its name from the newest runtime that lists
            // it, and its own runtimes stay newest first.
            auto [found, isNew] = indexByID.try_emplace(id, catalog.models.size());
            if (isNew)
                catalog.models.push_back(SimulatorModel{id, textOf(*name), *family, {}});
            std::vector<SimulatorRuntime>& modelRuntimes = catalog.models[found->second].runtimes;
            // A device type listed twice under one runtime must not add that runtime twice.
            if (std::find(modelRuntimes.begin(), modelRuntimes.end(), taken.runtime) == modelRuntimes.end())
                modelRuntimes.push_back(taken.runtime);
        }
    }
    return catalog;
}

} // namespace

// Walks both texts in step, taking a run of digits on both sides as one number and anything else
// character by character. "18.02" and "18.2" give 0: "18" and "." match, and "02" loses its zero.
int compareVersions(const QString& left, const QString& right)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < left.size() && j < right.size()) {
        if (left[i].isDigit() && right[j].isDigit()) {
            qsizetype endLeft = i;
            qsizetype endRight = j;
            while (endLeft < left.size() && left[endLeft].isDigit())
                ++endLeft;
            while (endRight < right.size() && right[endRight].isDigit())
                ++endRight;
            // Leading zeros do not count; a longer run is the larger number.
            QStringView digitsLeft = QStringView(left).mid(i, endLeft - i);
            QStringView digitsRight = QStringView(right).mid(j, endRight - j);
            // One digit is left, so "0" and "00" both become "0".
            while (digitsLeft.size() > 1 && digitsLeft.front() == u'0')
                digitsLeft = digitsLeft.mid(1);
            while (digitsRight.size() > 1 && digitsRight.front() == u'0')
                digitsRight = digitsRight.mid(1);
            if (digitsLeft.size() != digitsRight.size())
                return digitsLeft.size() < digitsRight.size() ? -1 : 1;
            // At equal length the order of the digits is the order of the numbers. Nothing is
            // converted to an integer, so a long run cannot overflow.
            if (const int order = digitsLeft.compare(digitsRight); order != 0)
                return order < 0 ? -1 : 1;
            i = endLeft;
            j = endRight;
            continue;
        }
        if (left[i] != right[j])
            return left[i] < right[j] ? -1 : 1;
        ++i;
        ++j;
    }
    // All that both texts share is equal, so the longer one is greater: "18.0" is above "18".
    if (i < left.size())
        return 1;
    return j < right.size() ? -1 : 0;
}

SimulatorCatalog SimulatorCatalog::parse(QByteArrayView runtimesJSON)
{
    const std::optional<Json> document = duzudevi::JsonText::parseObject(runtimesJSON);
    if (!document)
        return {};
    const auto list = document->find("runtimes");
    if (list == document->end() || !list->is_array())
        return {};
    return catalogOf(newestFirst(*list));
}

std::vector<SimulatorModel> SimulatorCatalog::modelsOf(SimulatorFamily family, const std::optional<QString>& minimumVersion) const
{
    const bool limited = minimumVersion && !minimumVersion->isEmpty();
    std::vector<SimulatorModel> fitting;
    for (const SimulatorModel& model : models) {
        if (model.family != family)
            continue;
        // A copy is trimmed, so the catalog keeps its full list for other minimum versions.
        SimulatorModel kept = model;
        if (limited) {
            std::erase_if(kept.runtimes,
                          [&](const SimulatorRuntime& runtime) { return compareVersions(runtime.version, *minimumVersion) < 0; });
        }
        // Holds without a minimum version too, so each model returned has at least one runtime.
        if (!kept.runtimes.empty())
            fitting.push_back(std::move(kept));
    }
    return fitting;
}

// Matches the device type and the runtime by ID within the pick's family; the pick's name does not
// count. A pick may stop fitting when the minimum version rises.
bool SimulatorCatalog::offers(const SimulatorPick& pick, const std::optional<QString>& minimumVersion) const
{
    const std::vector<SimulatorModel> fitting = modelsOf(pick.family, minimumVersion);
    return std::any_of(fitting.begin(), fitting.end(), [&](const SimulatorModel& model) {
        return model.id == pick.deviceType
            && std::any_of(model.runtimes.begin(), model.runtimes.end(),
                           [&](const SimulatorRuntime& runtime) { return runtime.id == pick.runtime; });
    });
}

std::optional<SimulatorPick> SimulatorCatalog::defaultPick(const std::optional<QString>& minimumVersion) const
{
    const std::vector<SimulatorModel> phones = modelsOf(SimulatorFamily::iPhone, minimumVersion);
    const std::vector<SimulatorModel> pads = modelsOf(SimulatorFamily::iPad, minimumVersion);
    const SimulatorModel* chosen = nullptr;
    if (!phones.empty()) {
        const auto pro = std::find_if(phones.begin(), phones.end(), [](const SimulatorModel& model) {
            return model.name.contains(QStringLiteral("Pro")) && !model.name.contains(QStringLiteral("Max"));
        });
        chosen = pro != phones.end() ? &*pro : &phones.front();
    } else if (!pads.empty()) {
        chosen = &pads.front();
    }
    if (!chosen || chosen->runtimes.empty())
        return std::nullopt;
    // The runtimes are newest first and already trimmed to the minimum, so the front one is the
    // newest that fits.
    return SimulatorPick{chosen->id, chosen->runtimes.front().id, chosen->name, chosen->family};
}

} // namespace vosk
