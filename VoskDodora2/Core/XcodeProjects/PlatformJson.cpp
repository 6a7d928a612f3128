/*
 * Prints a JSON value by walking it recursively and appending to one string, which becomes bytes
 * at the end. Objects and arrays call back for their members one level deeper, texts get an extra
 * escaping step, and numbers, booleans and null are printed by the library.
 */
#include "Core/XcodeProjects/PlatformJson.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vosk::PlatformJson {

namespace {

using duzudevi::Json;

std::string quotedJson(const std::string& text)
{
    // The library adds the quotes and its own escapes; the loop adds the backslash before slashes,
    // so a/b comes out as "a\/b".
    std::string escaped = Json(text).dump();
    std::string result;
    result.reserve(escaped.size());
    for (const char character : escaped) {
        if (character == '/')
            result += "\\/";
        else
            result += character;
    }
    return result;
}

void write(const Json& value, int depth, std::string& out)
{
    // At depth 1 members are indented by four spaces and the closing bracket by two. The opening
    // bracket gets none, as it follows a key or an indent already written.
    const std::string inner(size_t(depth + 1) * 2, ' ');
    const std::string outer(size_t(depth) * 2, ' ');
    if (value.is_object()) {
        if (value.empty()) {
            // An empty object keeps a blank line between its braces; empty arrays do the same.
            out += "{\n\n" + outer + "}";
            return;
        }
        std::vector<std::string> keys;
        for (auto member = value.begin(); member != value.end(); ++member)
            keys.push_back(member.key());
        // Plain byte order: "B" comes before "a".
        std::sort(keys.begin(), keys.end());
        out += "{\n";
        for (size_t index = 0; index < keys.size(); ++index) {
            out += inner + quotedJson(keys[index]) + " : ";
            write(value.at(keys[index]), depth + 1, out);
            out += index + 1 < keys.size() ? ",\n" : "\n";
        }
        out += outer + "}";
    } else if (value.is_array()) {
        if (value.empty()) {
            out += "[\n\n" + outer + "]";
            return;
        }
        out += "[\n";
        for (size_t index = 0; index < value.size(); ++index) {
            out += inner;
            write(value[index], depth + 1, out);
            out += index + 1 < value.size() ? ",\n" : "\n";
        }
        out += outer + "]";
    } else if (value.is_string()) {
        out += quotedJson(value.get<std::string>());
    } else {
        out += value.dump();
    }
}

} // namespace

QByteArray pretty(const Json& value)
{
    std::string out;
    write(value, 0, out);
    return QByteArray::fromStdString(out);
}

} // namespace vosk::PlatformJson
