#pragma once

#include <QString>
#include <any>
#include <exception>
#include <map>
#include <optional>
#include <set>
#include <variant>
#include <vector>

namespace radureriredad {

// One display of a target.
struct TargetDisplayDescription {
    QString uniqueID;
    QString name;
    bool isActive = false;
    bool isIntegrated = false;
    quint64 widthPixels = 0;
    quint64 heightPixels = 0;
    double scale = 0;

    bool operator==(const TargetDisplayDescription&) const = default;
};

// Which optional detail a caller asks for.
enum class TargetDetailKey { diagnostics, displays };

// Reading one detail: its value, the error the read threw, or unsupported.
template<class Value>
struct TargetDetail {
    struct Unsupported {
        bool operator==(const Unsupported&) const = default;
    };
    std::variant<Value, std::exception_ptr, Unsupported> outcome;

    static TargetDetail read(Value value) { return {std::move(value)}; }
    static TargetDetail failed(std::exception_ptr error) { return {std::move(error)}; }
    static TargetDetail unsupported() { return {Unsupported{}}; }

    bool isUnsupported() const { return std::holds_alternative<Unsupported>(outcome); }
    const Value* value() const { return std::get_if<Value>(&outcome); }
    std::exception_ptr error() const
    {
        const auto* error = std::get_if<std::exception_ptr>(&outcome);
        return error ? *error : nullptr;
    }
};

// The answer to a detail request; a field is absent when not asked for.
struct TargetDetails {
    std::optional<TargetDetail<std::map<QString, std::any>>> diagnostics;
    std::optional<TargetDetail<std::vector<TargetDisplayDescription>>> displays;

    static TargetDetails unsupported(const std::set<TargetDetailKey>& keys)
    {
        TargetDetails details;
        if (keys.count(TargetDetailKey::diagnostics))
            details.diagnostics = TargetDetail<std::map<QString, std::any>>::unsupported();
        if (keys.count(TargetDetailKey::displays))
            details.displays = TargetDetail<std::vector<TargetDisplayDescription>>::unsupported();
        return details;
    }
};

} // namespace radureriredad
