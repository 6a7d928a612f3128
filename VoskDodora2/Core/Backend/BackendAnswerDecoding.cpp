/*
 * Works out where reading an answer failed and logs that place. A key path from the decoder is
 * preferred; without one the body is parsed a second time, only to find the offset of a syntax
 * error.
 */
#include "Core/Backend/BackendAnswerDecoding.h"

#include "Configuration/Vidiv.h"
#include "Json/JsonDecodeError.h"

namespace vosk::BackendAnswerDecoding {

namespace {

// Walks the text without building a value (so no depth can hurt) and keeps
// the offset of the first syntax error.
struct SyntaxErrorFinder : duzudevi::Json::json_sax_t {
    // Stays empty when the whole text is valid JSON.
    std::optional<std::size_t> errorByte;

    // Returning true lets the parser go on; a false from any of these callbacks would stop the
    // walk before a later error is found.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override
    {
        errorByte = position;
        // Ends the walk, so the first error is the one kept.
        return false;
    }
};

} // namespace

QString failurePosition(const std::exception& failure, const QByteArray& body)
{
    const auto* decodeError = dynamic_cast<const duzudevi::JsonDecodeError*>(&failure);
    if (decodeError && !decodeError->keyPath().isEmpty())
        return QStringLiteral("The answer could not be read at \"%1\".").arg(decodeError->keyPath());
    // The offset counts the bytes read, from 1: for {"a":} it is 6, the closing brace.
    SyntaxErrorFinder finder;
    duzudevi::Json::sax_parse(body.constBegin(), body.constEnd(), &finder);
    if (finder.errorByte)
        return QStringLiteral("The answer is not valid JSON (byte %1).").arg(qulonglong(*finder.errorByte));
    // Reached when the body is valid JSON but the failure named no key path.
    return QStringLiteral("The answer could not be read.");
}

void logFailure(const QString& message, const QString& action, const QString& path, const QString& position)
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::error, message,
                                   {{QStringLiteral("action"), action},
                                    {QStringLiteral("path"), path},
                                    {QStringLiteral("error"), position}});
}

} // namespace vosk::BackendAnswerDecoding
