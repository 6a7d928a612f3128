/*
 * Converts tool-call arguments in both directions, between what providers send and JSON objects,
 * with an empty object as the fallback each way.
 */
#include "WireFormats/ToolCallArguments.h"

#include "Json/StrictJsonText.h"
#include "Configuration/Vidiv.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"

namespace duzudevi::ToolCallArguments {

// The string "{\"a\":1}" gives an object with a = 1; "[1]" parses but is no object, and "{" does
// not parse, so both give {}. The fallback is silent.
Json parsed(const Json& arguments)
{
    if (arguments.is_object())
        return arguments;
    if (arguments.is_string()) {
        const auto& text = arguments.get_ref<const std::string&>();
        try {
            Json value = JsonText::parse(QByteArrayView(text.data(), qsizetype(text.size())));
            if (value.is_object())
                return value;
        } catch (const JsonDecodeError&) {
        }
    }
    return Json::object();
}

QString text(const Json* input, const QString& traceID)
{
    if (!input)
        return QStringLiteral("{}");
    if (input->is_object()) {
        const auto serialized = StrictJsonText::compact(*input);
        if (const auto* bytes = std::get_if<QByteArray>(&serialized))
            return QString::fromUtf8(*bytes);
    }
    // Reached by an input that is no object and by an object that could not be written. The logged
    // type tells them apart: "array" or "string", for example, against "object".
    Vidiv::logger()->log(VidivLogLevel::warning,
                         QStringLiteral("Could not serialize JSON object to string; substituting empty object"),
                         {{QStringLiteral("action"), QStringLiteral("json_string_from_object")},
                          {QStringLiteral("trace_id"), traceID},
                          {QStringLiteral("object_type"), QString::fromUtf8(input->type_name())}});
    return QStringLiteral("{}");
}

} // namespace duzudevi::ToolCallArguments
