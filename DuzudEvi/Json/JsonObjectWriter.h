#pragma once

#include "Json/JsonReader.h"

#include <optional>
#include <string_view>

namespace duzudevi {

// Builds one JSON object. An absent optional is left out, never written as null.
class JsonObjectWriter {
public:
    template<class T>
    JsonObjectWriter& put(std::string_view key, const T& value)
    {
        m_object[std::string(key)] = JsonCodec<T>::encode(value);
        return *this;
    }

    template<class T>
    JsonObjectWriter& putIfPresent(std::string_view key, const std::optional<T>& value)
    {
        if (value)
            put(key, *value);
        return *this;
    }

    Json take() { return std::move(m_object); }

private:
    Json m_object = Json::object();
};

} // namespace duzudevi
