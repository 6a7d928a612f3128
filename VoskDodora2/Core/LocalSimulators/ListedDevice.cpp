/*
 * Flattens simctl's JSON listing into devices. Under "devices" the listing has an object with one
 * array for each runtime; the runtime keys are dropped.
 */
#include "Core/LocalSimulators/ListedDevice.h"

#include "Json/JsonText.h"

namespace vosk {

std::optional<ListedDevice> ListedDevice::fromJson(const duzudevi::Json& object)
{
    if (!object.is_object())
        return std::nullopt;
    const auto udid = object.find("udid");
    const auto name = object.find("name");
    if (udid == object.end() || name == object.end() || !udid->is_string() || !name->is_string())
        return std::nullopt;
    const auto state = object.find("state");
    // A missing state, or one that is not a text, means not booted and does not reject the device.
    const bool booted = state != object.end() && state->is_string() && state->get<std::string>() == "Booted";
    return ListedDevice{QString::fromStdString(udid->get<std::string>()), QString::fromStdString(name->get<std::string>()), booted};
}

std::vector<ListedDevice> ListedDevice::parseListing(QByteArrayView output)
{
    std::vector<ListedDevice> devices;
    const std::optional<duzudevi::Json> document = duzudevi::JsonText::parseObject(output);
    if (!document)
        return devices;
    const auto runtimes = document->find("devices");
    if (runtimes == document->end() || !runtimes->is_object())
        return devices;
    for (const duzudevi::Json& list : *runtimes) {
        // One value that is no array voids the whole listing, with the devices gathered so far,
        // while a single unusable device below is only skipped.
        if (!list.is_array())
            return {};
        for (const duzudevi::Json& object : list) {
            if (std::optional<ListedDevice> device = fromJson(object))
                devices.push_back(std::move(*device));
        }
    }
    return devices;
}

} // namespace vosk
