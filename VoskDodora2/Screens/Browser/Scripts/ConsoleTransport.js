// Carries the console capture's posts out of the page's own world: each post
// goes out as one debug line that starts with this page's marker, which the
// app takes out of the console again. The app splices the marker in for
// __MARKER__. The capture script leaves console.debug alone, and the page
// cannot reach the method kept here.
(function () {
    var debug = console.debug;
    var marker = __MARKER__;
    var webkit = window.webkit || (window.webkit = {});
    var handlers = webkit.messageHandlers || (webkit.messageHandlers = {});
    handlers.voskRuntimeLog = {
        postMessage: function (payload) {
            try {
                debug.call(console, marker + JSON.stringify(payload));
            } catch (ignored) {
            }
        }
    };
})();
