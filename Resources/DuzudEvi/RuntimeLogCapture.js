// Forwards what a page prints to its console, and the errors it does not
// catch, to the application's "voskRuntimeLog" message handler. Injected at
// document start in the main frame, before the page's own scripts run.
(function () {
    if (window.__voskRuntimeLogInstalled) {
        return;
    }
    window.__voskRuntimeLogInstalled = true;

    var handlerName = "voskRuntimeLog";
    var maximumMessageLength = 4000;

    // Looked up on every post, so a transport attached after this script
    // still receives everything; a page without the handler is unaffected.
    function post(payload) {
        try {
            window.webkit.messageHandlers[handlerName].postMessage(payload);
        } catch (ignored) {
        }
    }

    function describe(value) {
        try {
            if (value instanceof Error) {
                return value.stack || (value.name + ": " + value.message);
            }
            if (typeof value === "string") {
                return value;
            }
            var json = JSON.stringify(value);
            if (typeof json === "string") {
                return json;
            }
        } catch (ignored) {
        }
        // Circular objects, undefined, functions and symbols have no JSON text.
        try {
            return String(value);
        } catch (ignored) {
            return "";
        }
    }

    function cut(text) {
        return text.slice(0, maximumMessageLength);
    }

    ["log", "info", "warn", "error"].forEach(function (level) {
        var pageMethod = console[level];
        console[level] = function () {
            var texts = Array.prototype.map.call(arguments, describe);
            post({ kind: "console", level: level, message: cut(texts.join(" ")) });
            return pageMethod.apply(console, arguments);
        };
    });

    window.addEventListener("error", function (event) {
        post({
            kind: "error",
            level: "error",
            message: cut(String(event.message || "Unknown error")),
            source: event.filename || "",
            line: event.lineno || 0
        });
    });

    window.addEventListener("unhandledrejection", function (event) {
        post({
            kind: "error",
            level: "error",
            message: cut("Unhandled promise rejection: " + describe(event.reason))
        });
    });
})();
