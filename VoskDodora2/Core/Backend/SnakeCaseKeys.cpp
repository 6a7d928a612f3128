/*
 * Rewrites an object's snake-case keys to camel case, one level deep, by passing each key through
 * camelCased and copying its value unchanged.
 */
#include "Core/Backend/SnakeCaseKeys.h"

#include <cctype>

namespace vosk::SnakeCaseKeys {

namespace {

char raised(char letter)
{
    // The cast matters because toupper is undefined for negative values, which a plain char from a
    // non-ASCII key can hold.
    return char(std::toupper(static_cast<unsigned char>(letter)));
}

char lowered(char letter)
{
    return char(std::tolower(static_cast<unsigned char>(letter)));
}

} // namespace

std::string camelCased(const std::string& key, FirstWord firstWord)
{
    const size_t first = key.find_first_not_of('_');
    if (first == std::string::npos)
        return key;
    const size_t last = key.find_last_not_of('_');
    const std::string inner = key.substr(first, last - first + 1);
    // Returns before any lowering, so "API" stays "API" even with FirstWord::lowered.
    if (inner.find('_') == std::string::npos)
        return key;

    std::string joined;
    bool isFirstWord = true;
    size_t start = 0;
    // For "_client__ip_" inner is "client__ip": "client" is kept, the empty word between the
    // underscores is skipped, "ip" becomes "Ip", and the result is "_clientIp_".
    while (start <= inner.size()) {
        const size_t end = std::min(inner.find('_', start), inner.size());
        if (end > start) {
            std::string word = inner.substr(start, end - start);
            if (!isFirstWord || firstWord == FirstWord::lowered) {
                for (char& letter : word)
                    letter = lowered(letter);
            }
            if (!isFirstWord)
                word.front() = raised(word.front());
            joined += word;
            isFirstWord = false;
        }
        start = end + 1;
    }
    return key.substr(0, first) + joined + key.substr(last + 1);
}

duzudevi::Json converted(const duzudevi::Json& value, FirstWord firstWord)
{
    if (!value.is_object())
        return value;
    duzudevi::Json object = duzudevi::Json::object();
    // When two keys convert to the same name, such as "client_ip" and "clientIp", the one visited
    // later overwrites the other.
    for (const auto& [key, member] : value.items())
        object[camelCased(key, firstWord)] = member;
    return object;
}

} // namespace vosk::SnakeCaseKeys
