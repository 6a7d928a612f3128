#pragma once

// A generated C++ source of 10 MiB (about 10.5 million UTF-16 units in
// 250,000 lines) for the code editor's benchmarks: includes, namespaces,
// structs, numbers, strings with escapes, line comments and, optionally, a
// block comment every 40 lines (the first on line 20). CODEBENCH_SOURCE_MIB
// sets another size, to see how a cost grows with the file.

#include <cstddef>
#include <cstdlib>
#include <string>

namespace codebench {

inline std::size_t sourceUnits()
{
    const char* mebibytes = std::getenv("CODEBENCH_SOURCE_MIB");
    const long wanted = mebibytes ? std::strtol(mebibytes, nullptr, 10) : 0;
    return std::size_t(wanted > 0 ? wanted : 10) * 1024 * 1024;
}

inline std::u16string generatedLine(std::size_t index, bool withBlockComments)
{
    const std::u16string number = std::u16string(u"") + char16_t(u'0' + index % 10) + char16_t(u'0' + index / 10 % 10);
    switch (index % 40) {
    case 20:
        return withBlockComments ? u"/* Section " + number + u": what the next functions do, in short. */"
                                 : u"// Section " + number + u": what the next functions do, in short.";
    case 1:
        return u"#include <vector>";
    case 2:
        return u"namespace tools" + number + u" {";
    case 3:
        return u"struct Record" + number + u" : Base {";
    case 4:
        return u"    std::vector<int> values{1, 2, 0x" + number + u"};";
    default:
        break;
    }
    switch (index % 5) {
    case 0:
        return u"    int total" + number + u" = compute(values[" + number + u"], 1.5e-3) * 2; // running total";
    case 1:
        return u"    const char* name = \"name \\\"" + number + u"\\\" here\";";
    case 2:
        return u"    if (total > limit && !done) { return Result" + number + u"::make(total); }";
    case 3:
        return u"    auto next = items.at(index + " + number + u").value_or(fallback);";
    default:
        return u"}";
    }
}

inline const std::u16string& generatedSource(bool withBlockComments)
{
    static const auto make = [](bool comments) {
        std::u16string text;
        const std::size_t units = sourceUnits();
        text.reserve(units + 200);
        for (std::size_t index = 0; text.size() < units; ++index)
            text += generatedLine(index, comments) + u"\n";
        return text;
    };
    static const std::u16string withComments = make(true);
    static const std::u16string withoutComments = make(false);
    return withBlockComments ? withComments : withoutComments;
}

} // namespace codebench
