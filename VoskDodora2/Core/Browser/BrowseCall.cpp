/*
 * Turns the JSON arguments of a browse call into a checked BrowseCall or a refusal worded for the
 * caller, and separately into a short status line. Both paths begin by reading the action. The
 * checking path then hands a default call to the one check that belongs to that action, which
 * fills in its fields or returns a ToolFailure. The status path runs no checks, so it has fallback
 * words for arguments that are missing or of the wrong kind.
 */
#include "Core/Browser/BrowseCall.h"

#include "Core/Browser/BrowseTool.h"

#include <QStringList>

#include <cmath>
#include <limits>

namespace vosk {

namespace {

using duzudevi::Json;

// None covers three cases alike: parameters that are no object, a missing key, and a value that is
// not a string. Callers that must tell a missing key from a wrong kind test contains themselves,
// as checkRead does.
std::optional<QString> stringArgument(const Json& parameters, const char* key)
{
    if (!parameters.is_object() || !parameters.contains(key) || !parameters[key].is_string())
        return std::nullopt;
    return QString::fromStdString(parameters[key].get<std::string>());
}

std::optional<double> numberArgument(const Json& parameters, const char* key)
{
    if (!parameters.is_object() || !parameters.contains(key) || !parameters[key].is_number())
        return std::nullopt;
    return parameters[key].get<double>();
}

std::optional<bool> booleanArgument(const Json& parameters, const char* key)
{
    if (!parameters.is_object() || !parameters.contains(key) || !parameters[key].is_boolean())
        return std::nullopt;
    return parameters[key].get<bool>();
}

// Built from the same table that holds the wire strings, so a refusal names a new action as soon
// as the table has it.
QString actionList()
{
    QStringList names;
    for (const auto& [action, name] : duzudevi::EnumStrings<BrowseAction>::values)
        names.append(QString::fromUtf8(name.data(), qsizetype(name.size())));
    return names.join(QStringLiteral(", "));
}

// A result other than none also proves that the parameters are a JSON object, which the checks run
// after it can rely on.
std::optional<BrowseAction> actionOf(const Json& parameters)
{
    const std::optional<QString> name = stringArgument(parameters, "action");
    return name ? duzudevi::enumFromString<BrowseAction>(*name) : std::nullopt;
}

// The whole part of a read offset, as far as a character count can reach.
qint64 wholeOffset(double offset)
{
    // Truncation goes toward zero: 2.9 becomes 2 and -0.4 becomes -0.
    const double whole = std::trunc(offset);
    // The largest qint64 has no exact double and rounds up to 2^63, so >= catches each value that
    // is too large to convert. Casting such a value would be undefined behaviour, so the test must
    // come before the cast.
    if (whole >= double(std::numeric_limits<qint64>::max()))
        return std::numeric_limits<qint64>::max();
    return std::max<qint64>(qint64(whole), 0);
}

using Check = std::optional<ToolFailure>;

Check checkOpen(const Json& parameters, BrowseCall& call)
{
    // A missing url goes in as an empty string, so validatedURL words the refusal for that case
    // too.
    const BrowseTool::CheckedURL checked = BrowseTool::validatedURL(stringArgument(parameters, "url").value_or(QString()));
    if (const auto* refusal = std::get_if<ToolFailure>(&checked))
        return *refusal;
    call.url = std::get<QUrl>(checked);
    call.viewport = stringArgument(parameters, "viewport");
    // The comparison is exact: "Phone" is refused, while a viewport that is not a string counts as
    // not given and passes.
    if (call.viewport && *call.viewport != u"phone" && *call.viewport != u"desktop")
        return ToolFailure(QStringLiteral("viewport must be phone or desktop."));
    call.landscape = booleanArgument(parameters, "landscape");
    return std::nullopt;
}

Check checkClick(const Json& parameters, BrowseCall& call)
{
    const std::optional<QString> selector = stringArgument(parameters, "selector");
    const std::optional<QString> target = stringArgument(parameters, "target");
    const std::optional<double> x = numberArgument(parameters, "x");
    const std::optional<double> y = numberArgument(parameters, "y");
    // A point needs both coordinates. With x alone and nothing else the call is refused; with a
    // target and x alone it passes, and x and y both stay at -1.
    if (!selector && !target && !(x && y))
        return ToolFailure(QStringLiteral("click needs selector, target (the visible text of what to click), or x and y."));
    call.selector = selector.value_or(QString());
    call.target = target.value_or(QString());
    if (x && y) {
        call.x = *x;
        call.y = *y;
    }
    return std::nullopt;
}

Check checkType(const Json& parameters, BrowseCall& call)
{
    const std::optional<QString> text = stringArgument(parameters, "text");
    // Only a missing text, or one that is not a string, is refused; an empty string is accepted as
    // the text to enter.
    if (!text)
        return ToolFailure(QStringLiteral("type needs text: what to put in the field."));
    call.text = *text;
    call.selector = stringArgument(parameters, "selector").value_or(QString());
    call.target = stringArgument(parameters, "target").value_or(QString());
    call.submit = booleanArgument(parameters, "submit").value_or(false);
    return std::nullopt;
}

Check checkScroll(const Json& parameters, BrowseCall& call)
{
    // A direction that is missing or not a string leaves the field's default, "down"; a string
    // outside the four words is refused.
    if (const std::optional<QString> direction = stringArgument(parameters, "direction")) {
        if (*direction != u"down" && *direction != u"up" && *direction != u"top" && *direction != u"bottom")
            return ToolFailure(QStringLiteral("direction must be down, up, top or bottom."));
        call.direction = *direction;
    }
    call.selector = stringArgument(parameters, "selector").value_or(QString());
    // Fractions are kept, so 0.5 stays half a page; without a number it is one page.
    call.pages = numberArgument(parameters, "pages").value_or(1);
    return std::nullopt;
}

Check checkRead(const Json& parameters, BrowseCall& call)
{
    // Here a value of the wrong kind is not treated as absent: "offset": "200" is refused, where
    // ignoring it would silently read from the start again. Only a missing key leaves the offset
    // at 0.
    if (parameters.contains("offset")) {
        const std::optional<double> offset = numberArgument(parameters, "offset");
        // The sign is tested after truncation, so -0.4 passes and reads from 0, while -1 is
        // refused.
        if (!offset || std::trunc(*offset) < 0)
            return ToolFailure(QStringLiteral("offset must be a whole number from 0, as the part before gave it."));
        call.offset = wholeOffset(*offset);
    }
    call.selector = stringArgument(parameters, "selector").value_or(QString());
    return std::nullopt;
}

Check checkForeground(const Json& parameters, BrowseCall& call)
{
    const std::optional<QString> message = stringArgument(parameters, "message");
    call.message = message.value_or(QString());
    if (!message)
        return ToolFailure(QStringLiteral(
            "foreground needs message: one short sentence for the notification, saying what you need the app on "
            "screen for."));
    return std::nullopt;
}

Check checkAction(const Json& parameters, BrowseCall& call)
{
    // There is no default label, so a compiler that warns about unhandled enumerators points here
    // when an action is added.
    switch (call.action) {
    case BrowseAction::open:
        return checkOpen(parameters, call);
    case BrowseAction::click:
        return checkClick(parameters, call);
    case BrowseAction::type:
        return checkType(parameters, call);
    case BrowseAction::scroll:
        return checkScroll(parameters, call);
    case BrowseAction::read:
        return checkRead(parameters, call);
    case BrowseAction::foreground:
        return checkForeground(parameters, call);
    case BrowseAction::look:
    case BrowseAction::back:
        return std::nullopt;
    }
    return std::nullopt;
}

QString quoted(const QString& text)
{
    return u'"' + text + u'"';
}

// The host to show in a status line, or "a page" when the address gives none; the address has not
// been validated at this point.
QString hostOf(const std::optional<QString>& url)
{
    if (!url)
        return QStringLiteral("a page");
    const QUrl parsed(url->contains(QStringLiteral("://")) ? *url : QStringLiteral("https://") + *url);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return QStringLiteral("a page");
    return parsed.host();
}

// The two wordings of one call, built together so that they name the same subject; statusLine
// picks one.
struct StatusWords {
    QString running;
    QString finished;
};

// Only the running form gets the dots: "Opening example.com..." and then "Opened example.com".
StatusWords withSubject(const char* running, const char* finished, const QString& subject)
{
    return {QString::fromUtf8(running) + subject + QStringLiteral("..."), QString::fromUtf8(finished) + subject};
}

StatusWords statusWords(BrowseAction action, const Json& parameters)
{
    const std::optional<QString> selector = stringArgument(parameters, "selector");
    const std::optional<QString> target = stringArgument(parameters, "target");
    switch (action) {
    case BrowseAction::look:
        return {QStringLiteral("Looking at the page..."), QStringLiteral("Looked at the page")};
    case BrowseAction::open:
        return withSubject("Opening ", "Opened ", hostOf(stringArgument(parameters, "url")));
    case BrowseAction::click:
        // The visible text comes before the selector when both are given, and is put in quotes;
        // the selector is shown as it stands.
        return withSubject("Clicking ", "Clicked ",
            target ? quoted(*target) : selector.value_or(QStringLiteral("a point on the page")));
    case BrowseAction::type:
        return withSubject(
            "Typing into ", "Typed into ", target ? quoted(*target) : selector.value_or(QStringLiteral("the field")));
    case BrowseAction::scroll:
        // A selector outranks the direction here, and a direction outside the known words would be
        // shown as given, since this path does not check it.
        return withSubject("Scrolling ", "Scrolled ",
            selector ? QStringLiteral("to ") + *selector
                     : stringArgument(parameters, "direction").value_or(QStringLiteral("down")));
    case BrowseAction::read:
        return {QStringLiteral("Reading the page..."), QStringLiteral("Read the page")};
    case BrowseAction::back:
        return {QStringLiteral("Going back..."), QStringLiteral("Went back")};
    case BrowseAction::foreground:
        return {QStringLiteral("Asking to open the app..."), QStringLiteral("Asked to open the app")};
    }
    return {};
}

} // namespace

BrowseCall::Checked BrowseCall::checked(const Json& parameters)
{
    const std::optional<BrowseAction> action = actionOf(parameters);
    if (!action)
        return ToolFailure(QStringLiteral("action must be one of: ") + actionList() + u'.');
    BrowseCall call;
    call.action = *action;
    // The check writes into the call as it goes, so a refused call may be half filled; it is
    // dropped here and does not reach the caller.
    if (Check refusal = checkAction(parameters, call))
        return *refusal;
    return call;
}

std::optional<QString> BrowseCall::statusLine(const Json& parameters, bool finished)
{
    const std::optional<BrowseAction> action = actionOf(parameters);
    if (!action)
        return std::nullopt;
    const StatusWords words = statusWords(*action, parameters);
    return finished ? words.finished : words.running;
}

} // namespace vosk
