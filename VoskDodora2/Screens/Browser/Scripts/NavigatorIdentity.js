// Makes the page's navigator tell the same user agent as the page's
// requests. The app splices the values in for the placeholders.
(function () {
    var identity = { userAgent: __USER_AGENT__, appVersion: __APP_VERSION__, platform: __PLATFORM__,
                     maxTouchPoints: __TOUCH_POINTS__ };
    Object.keys(identity).forEach(function (name) {
        try {
            Object.defineProperty(Navigator.prototype, name, {
                configurable: true,
                enumerable: true,
                get: function () { return identity[name]; }
            });
        } catch (ignored) {
        }
    });
})();
