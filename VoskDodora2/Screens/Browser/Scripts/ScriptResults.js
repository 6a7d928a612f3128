// The isolated world's end of the app's web channel: page scripts report
// their outcome through window.__tarnwickReport(id, ok, text), which sends it
// to the app's "results" object once the channel is open. Appended to
// qwebchannel.js; the page's own world sees none of it.
(function () {
    var results = null;
    var waiting = [];
    function open() {
        if (typeof qt === "undefined" || !qt.webChannelTransport)
            return false;
        new QWebChannel(qt.webChannelTransport, function (channel) {
            results = channel.objects.results;
            waiting.forEach(function (report) { results.report(report[0], report[1], report[2]); });
            waiting = [];
        });
        return true;
    }
    var opening = open();
    window.__tarnwickReport = function (id, ok, text) {
        if (results) {
            results.report(id, ok, text);
            return;
        }
        waiting.push([id, ok, text]);
        if (!opening)
            opening = open();
    };
})();
