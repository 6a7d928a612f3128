/*
 * Reads the same project file in two independent ways and gives both results as JSON. One way
 * hands the text through a temporary file to a python3 process and takes what it prints. The other
 * parses the text in this process and turns the parsed values into JSON one by one, nested values
 * by recursion. The two texts can differ in spacing, so a caller parses both as JSON before
 * comparing them. Neither way keeps state between calls, but the first needs /usr/bin/python3 with
 * openstep_plist installed.
 */
#include "Core/XcodeProjects/PbxReadings.h"

#include "Core/XcodeProjects/ProjectFile/PbxProject.h"
#include "Json/Json.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace vosk::PbxReadings {

// What python3's openstep_plist makes of a project file, as JSON.
QByteArray independent(const testsupport::TemporaryFolder& folder, const QByteArray& text)
{
    const QString path = folder.writeFile("project.pbxproj", text);
    QProcess python;
    // The program and its arguments go over as a list, with no shell between them, so a path with
    // spaces arrives whole. Under -c the path is sys.argv[1].
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QStringLiteral("import json, sys, openstep_plist\n"
                                                       "with open(sys.argv[1], encoding='utf-8') as f:\n"
                                                       "    print(json.dumps(openstep_plist.load(f), sort_keys=True))\n"),
                  path});
    // False after 30 seconds, and also when python3 could not be started. These are EXPECT and not
    // ASSERT because gtest's ASSERT macros return without a value, which a function returning
    // QByteArray can't do; after a failure the code runs on and returns whatever was printed.
    EXPECT_TRUE(python.waitForFinished(30000));
    // The error output goes into the message, so a missing openstep_plist module shows up as
    // Python's own traceback.
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // Drops the line break that print adds after the JSON.
    return python.readAllStandardOutput().trimmed();
}

namespace {

// Tries text, data and list in turn, each accessor giving a null pointer when the value is of
// another kind, and calls itself for the members of lists and dictionaries.
duzudevi::Json asJson(const PbxValue& value)
{
    if (const QString* text = value.text())
        return text->toStdString();
    // JSON has no type for bytes, so data becomes a text of lowercase hex digits: <0fA1 ff> gives
    // "0fa1ff".
    if (const PbxValue::Data* data = value.data())
        return data->bytes.toHex().toStdString();
    if (const PbxValue::Array* items = value.array()) {
        // Made as an array from the start, so an empty list comes out as [] and not as null.
        duzudevi::Json list = duzudevi::Json::array();
        for (const PbxValue& item : *items)
            list.push_back(asJson(item));
        return list;
    }
    // Whatever is left counts as a dictionary, and the pointer is dereferenced unchecked below. A
    // further kind of PbxValue would need its own branch above this line.
    duzudevi::Json object = duzudevi::Json::object();
    for (const auto& [key, member] : *value.dictionary())
        object[key.toStdString()] = asJson(member);
    return object;
}

} // namespace

// Our reader's objects, in the same JSON form.
QByteArray ours(const QByteArray& text)
{
    // The project keeps its objects apart from the other top-level entries, so they are converted
    // in two passes and joined again below.
    const PbxProject project = PbxProject::parse(text);
    duzudevi::Json top = duzudevi::Json::object();
    for (const auto& [key, value] : project.topLevel())
        top[key.toStdString()] = asJson(value);
    duzudevi::Json objects = duzudevi::Json::object();
    for (const auto& [id, object] : project.objects())
        objects[id.toStdString()] = asJson(PbxValue(object));
    // Puts the objects back under the key they have in the file, which gives the same nesting as
    // the plain property list that Python loads.
    top["objects"] = objects;
    return QByteArray::fromStdString(top.dump());
}

} // namespace vosk::PbxReadings
