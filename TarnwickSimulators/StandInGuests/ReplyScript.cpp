/*
 * Reads a test's JSON command into the reply script for one service, refusing unknown reply names
 * and a message reply without a message.
 */
#include "StandInGuests/ReplyScript.h"

#include "StandInGuests/XPCJsonForm.h"

#include <stdexcept>

namespace standinguests {

ReplyScript ReplyScript::fromJson(const nlohmann::ordered_json& command)
{
    ReplyScript script;
    const std::string reply = command.value("reply", std::string("answer"));
    // Read before the mode is chosen, because both message and late may carry a dictionary;
    // without the member, script.message keeps its default.
    if (command.contains("message"))
        script.message = XPCJsonForm::fromJson(command.at("message"));
    script.delayMilliseconds = command.value("delayMs", 0);
    if (reply == "answer") {
        script.mode = Mode::answer;
    } else if (reply == "never") {
        script.mode = Mode::never;
    } else if (reply == "late") {
        script.mode = Mode::late;
    } else if (reply == "message") {
        if (!script.message.exists())
            throw std::invalid_argument("a message reply needs a message");
        script.mode = Mode::message;
    } else if (reply == "frame") {
        script.mode = Mode::frame;
        // A size wins over given bytes: {"oversizedBytes": 70000} makes a frame of 70000 x
        // characters without the test having to send them. With neither member the frame is empty.
        if (command.contains("oversizedBytes"))
            script.frameBytes = QByteArray(command.at("oversizedBytes").get<qsizetype>(), 'x');
        else
            script.frameBytes = QByteArray::fromBase64(QByteArray::fromStdString(command.value("bytes", std::string())));
    } else {
        throw std::invalid_argument("unknown reply " + reply);
    }
    return script;
}

} // namespace standinguests
