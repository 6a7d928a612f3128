/*
 * Holds an image that travels with a tool's result, and the means to build it and convert it to
 * JSON and back.
 */
#pragma once

#include "Json/JsonReader.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace duzudevi {

// An image a tool hands back to the model with its result.
struct ToolAttachment {
    enum class Kind { image };

    Kind kind = Kind::image;
    QByteArray data;
    std::optional<QString> caption;

    static ToolAttachment image(QByteArray data, std::optional<QString> caption = std::nullopt)
    {
        return {Kind::image, std::move(data), std::move(caption)};
    }

    static ToolAttachment fromJson(const JsonObjectReader& reader);
    Json toJson() const;

    bool operator==(const ToolAttachment&) const = default;
};

// Pairs each kind with its text for the enum conversions; a new kind needs its own pair here.
template<>
struct EnumStrings<ToolAttachment::Kind> {
    static constexpr std::array values{std::pair{ToolAttachment::Kind::image, std::string_view("image")}};
};

} // namespace duzudevi
