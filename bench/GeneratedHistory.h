/*
 * Builds chat entries by drawing all random text from one seeded generator, so the same target
 * size gives the same history on each run. history makes a single TextSource and hands it by
 * reference to transcript, which draws from the same stream. The order of draws is therefore part
 * of the result: adding, dropping or moving one changes the text of everything after it. Sizes are
 * lower bounds, since the loops stop only once they have been reached.
 */
#pragma once

// Chat histories shaped like a long working session (prompts, answers
// carrying the provider's transcript of each turn, questions, compactions,
// runs), generated the same way on every run, for the benchmarks that read
// or write a chat's state.

#include "Conversation/ConversationEntry.h"
#include "Json/Json.h"

#include <QByteArray>
#include <QString>
#include <random>
#include <string>
#include <vector>

namespace generated {

using namespace duzudevi;

class TextSource {
public:
    // Prose of about the given length, with the odd character outside ASCII.
    std::string prose(size_t length)
    {
        // The quotes and the newline make a JSON dump escape characters, so a transcript grows
        // larger than the text put into it.
        static const char* const words[] = {"the", "build", "fails", "because", "header", "is", "missing", "so",
                                            "we", "add", "it", "to", "CMakeLists.txt", "and", "rerun", "café",
                                            "\"quoted\"", "naïve", "tests", "pass", "now", "—", "résumé", "\n"};
        std::uniform_int_distribution<size_t> index(0, std::size(words) - 1);
        std::string text;
        // Whole words are added, and length counts bytes rather than characters. The longest step
        // is "CMakeLists.txt" and its space, 15 bytes, so the text ends at most 14 bytes over the
        // length; a length of 0 gives an empty string.
        while (text.size() < length) {
            text += words[index(m_random)];
            text += ' ';
        }
        return text;
    }

    // A file as a tool result carries it: source lines with indentation and punctuation.
    std::string sourceFile(size_t length)
    {
        std::uniform_int_distribution<int> lineKind(0, 3);
        std::string text;
        // The number counts lines of every kind, so declarations skip some: if the third line is
        // one, it reads line3 = compute(21).
        for (int line = 1; text.size() < length; ++line) {
            switch (lineKind(m_random)) {
            case 0: text += "    if (value->is_object() && !path.isEmpty()) {\n"; break;
            case 1: text += "        return QStringLiteral(\"%1/%2\").arg(root, name);\n"; break;
            case 2: text += "    // " + prose(60) + "\n"; break;
            default: text += "    const auto line" + std::to_string(line) + " = compute(" + std::to_string(line * 7) + ");\n"; break;
            }
        }
        return text;
    }

private:
    // The standard fixes this engine's sequence for a seed but not how uniform_int_distribution
    // maps it, so the text can differ between standard libraries.
    std::mt19937 m_random{20240611};
};

// One turn as the provider keeps it: the prompt, thinking, tool calls that
// read files and their results, and the answer.
inline QByteArray transcript(TextSource& text, size_t targetBytes)
{
    Json messages = Json::array();
    messages.push_back({{"role", "user"}, {"content", {{{"type", "text"}, {"text", text.prose(400)}}}}});
    // The size is checked before each round by dumping all messages again, and the closing answer
    // comes on top. Ids restart at toolu_0 in each transcript.
    for (int call = 0; messages.dump().size() < targetBytes; ++call) {
        const std::string id = "toolu_" + std::to_string(call);
        messages.push_back({{"role", "assistant"},
                            {"content",
                             {{{"type", "thinking"}, {"thinking", text.prose(600)}, {"signature", "EqQBCkgIARABGAIiQL"}},
                              {{"type", "tool_use"}, {"id", id}, {"name", "read_file"},
                               {"input", {{"file_path", "src/module" + std::to_string(call) + ".cpp"}}}}}}});
        messages.push_back({{"role", "user"},
                            {"content", {{{"type", "tool_result"}, {"tool_use_id", id}, {"content", text.sourceFile(6000)}}}}});
    }
    messages.push_back({{"role", "assistant"}, {"content", {{{"type", "text"}, {"text", text.prose(1500)}}}}});
    return QByteArray::fromStdString(messages.dump());
}

// A target of 0 gives an empty history. Each turn counts for at least 86000 bytes, so a target of
// 860000 takes at most ten turns.
inline std::vector<ConversationEntry> history(size_t targetBytes)
{
    TextSource text;
    std::vector<ConversationEntry> entries;
    size_t bytes = 0;
    double seconds = 760000000.0;
    for (int turn = 0; bytes < targetBytes; ++turn) {
        // The step exceeds the largest offset used within a turn, 84 seconds, so dates keep rising
        // through the list.
        seconds += 97.25;
        const QString prompt = QString::fromStdString(text.prose(300 + size_t(turn % 7) * 120));
        entries.push_back(ConversationEntry::userPrompt(prompt, Date::fromSecondsSinceReference(seconds),
                                                        turn % 5 == 0 ? QStringList{"image-1.jpeg"} : QStringList{}));
        ProviderConversationContext context{2,
                                            QStringLiteral("anthropic"),
                                            QStringLiteral("model-large"),
                                            true,
                                            QString::fromStdString(text.prose(800)),
                                            transcript(text, 60000 + size_t(turn % 4) * 20000)};
        // An estimate, not a measurement: a transcript of 60000 bytes counts as 86000. It has to
        // be read before the context is moved into the entry below.
        bytes += size_t(context.transcriptData.size()) * 4 / 3 + 6000;
        std::vector<AgentLoopSegment> segments{{Date::fromSecondsSinceReference(seconds + 1),
                                                Date::fromSecondsSinceReference(seconds + 80.5)}};
        entries.push_back(ConversationEntry::agentResponse(QString::fromStdString(text.prose(2500)),
                                                           Date::fromSecondsSinceReference(seconds + 81),
                                                           std::move(context), std::move(segments)));
        // Cards come on turns 4, 13, 22, runs on 7, 18, 29 and compactions on 12, 25, 38, so a
        // short history lacks some kinds. Turn 40 has both a card and a run, in that order.
        if (turn % 9 == 4) {
            Card card{QStringLiteral("card-%1").arg(turn), Card::CardType{QStringList{"Yes", "No"}, false},
                      QStringLiteral("Apply the change?"), QStringLiteral("It rewrites the build files."), std::nullopt};
            entries.push_back(ConversationEntry::formCard(card, Date::fromSecondsSinceReference(seconds + 82), true,
                                                          QStringLiteral("Yes")));
        }
        if (turn % 11 == 7)
            entries.push_back(ConversationEntry::agentRun({QStringLiteral("run-%1").arg(turn), QStringLiteral("Builder"),
                                                           QStringLiteral("Build the project")},
                                                          Date::fromSecondsSinceReference(seconds + 83)));
        if (turn % 13 == 12)
            entries.push_back(ConversationEntry::compaction(QString::fromStdString(text.prose(3000)),
                                                            Date::fromSecondsSinceReference(seconds + 84)));
    }
    return entries;
}

} // namespace generated
