// Lets a phone page answer as a phone turned on its side. The app splices the
// first flag in for __LANDSCAPE__ and later calls window.__voskOrientation.set.
(function () {
    if (typeof window.__voskOrientation === "object")
        return;
    var landscape = __LANDSCAPE__;
    var announcementPending = null;

    function shapeMatches() {
        return (window.innerWidth > window.innerHeight) === landscape;
    }

    function announce() {
        try {
            if (screen.orientation && typeof screen.orientation.dispatchEvent === "function")
                screen.orientation.dispatchEvent(new Event("change"));
        } catch (error) {
            // A page that cannot hear the change keeps its old layout.
        }
    }

    function announceWhenShaped() {
        if (announcementPending)
            announcementPending();
        if (shapeMatches()) {
            announce();
            return;
        }
        var done = false;
        var timer = 0;
        function finish() {
            if (done)
                return;
            done = true;
            clearTimeout(timer);
            window.removeEventListener("resize", onResize);
            announcementPending = null;
            announce();
        }
        function onResize() {
            if (shapeMatches())
                finish();
        }
        timer = setTimeout(finish, 1000);
        window.addEventListener("resize", onResize);
        announcementPending = function () {
            done = true;
            clearTimeout(timer);
            window.removeEventListener("resize", onResize);
            announcementPending = null;
        };
    }

    function replaceGetter(prototype, name, turned) {
        if (!prototype)
            return false;
        var descriptor = Object.getOwnPropertyDescriptor(prototype, name);
        if (!descriptor || !descriptor.configurable || typeof descriptor.get !== "function")
            return false;
        var own = descriptor.get;
        Object.defineProperty(prototype, name, {
            configurable: true,
            enumerable: descriptor.enumerable,
            get: function () {
                var value = own.call(this);
                return landscape ? turned(value, this, own) : value;
            },
            set: descriptor.set
        });
        return true;
    }

    function negated(value) {
        return value === null || value === undefined ? value : -value;
    }

    function turnedVector(vector) {
        if (!vector)
            return vector;
        return { x: negated(vector.y), y: vector.x, z: vector.z };
    }

    var toRadians = Math.PI / 180;
    var toDegrees = 180 / Math.PI;

    function clampedAsin(value) {
        return Math.asin(Math.max(-1, Math.min(1, value)));
    }

    function flip(angle) {
        return angle >= 0 ? angle - Math.PI : angle + Math.PI;
    }

    // The angles of the device turned a quarter turn: the rotation matrix of
    // the device-orientation angles with the x and y axes swapped (x' = -y,
    // y' = x), turned back into angles branch for branch.
    function turnedAngles(alpha, beta, gamma) {
        var z = (alpha === null || alpha === undefined ? 0 : alpha) * toRadians;
        var x = beta * toRadians;
        var y = gamma * toRadians;
        var cZ = Math.cos(z), sZ = Math.sin(z), cX = Math.cos(x), sX = Math.sin(x), cY = Math.cos(y),
            sY = Math.sin(y);
        var r0 = cX * sZ, r1 = cZ * cY - sZ * sX * sY, r3 = -cZ * cX, r4 = cY * sZ + cZ * sX * sY, r6 = -sX,
            r7 = -cX * sY, r8 = cX * cY;
        var a, b, g;
        if (r8 > 0) {
            a = Math.atan2(-r1, r4); b = clampedAsin(r7); g = Math.atan2(-r6, r8);
        } else if (r8 < 0) {
            a = Math.atan2(r1, -r4); b = flip(-clampedAsin(r7)); g = Math.atan2(r6, -r8);
        } else if (r6 > 0) {
            a = Math.atan2(-r1, r4); b = clampedAsin(r7); g = -Math.PI / 2;
        } else if (r6 < 0) {
            a = Math.atan2(r1, -r4); b = flip(-clampedAsin(r7)); g = -Math.PI / 2;
        } else {
            a = Math.atan2(r3, r0); b = r7 > 0 ? Math.PI / 2 : -Math.PI / 2; g = 0;
        }
        var alphaDegrees = a * toDegrees;
        if (alphaDegrees < 0)
            alphaDegrees += 360;
        return {
            alpha: alpha === null || alpha === undefined ? alpha : alphaDegrees,
            beta: b * toDegrees,
            gamma: g * toDegrees
        };
    }

    if (window.ScreenOrientation)
        replaceGetter(window.ScreenOrientation.prototype, "type", function () { return "landscape-primary"; });

    if (window.DeviceMotionEvent) {
        var motion = window.DeviceMotionEvent.prototype;
        replaceGetter(motion, "acceleration", turnedVector);
        replaceGetter(motion, "accelerationIncludingGravity", turnedVector);
        replaceGetter(motion, "rotationRate", function (rate) {
            if (!rate)
                return rate;
            return { alpha: negated(rate.beta), beta: rate.alpha, gamma: rate.gamma };
        });
    }

    if (window.DeviceOrientationEvent) {
        var orientation = window.DeviceOrientationEvent.prototype;
        var names = ["alpha", "beta", "gamma"];
        var owns = {};
        var allHaveGetters = names.every(function (name) {
            var descriptor = Object.getOwnPropertyDescriptor(orientation, name);
            owns[name] = descriptor && descriptor.get;
            return descriptor && descriptor.configurable && typeof descriptor.get === "function";
        });
        if (allHaveGetters) {
            names.forEach(function (name) {
                replaceGetter(orientation, name, function (value, event) {
                    var beta = owns.beta.call(event);
                    var gamma = owns.gamma.call(event);
                    if (beta === null || beta === undefined || gamma === null || gamma === undefined)
                        return value;
                    return turnedAngles(owns.alpha.call(event), beta, gamma)[name];
                });
            });
        }
        replaceGetter(orientation, "webkitCompassHeading", function (heading) {
            return typeof heading === "number" ? (heading + 90) % 360 : heading;
        });
    }

    Object.defineProperty(window, "__voskOrientation", {
        configurable: false,
        enumerable: false,
        writable: false,
        value: Object.freeze({
            set: function (flag) {
                var wanted = flag === true;
                if (wanted === landscape)
                    return true;
                landscape = wanted;
                announceWhenShaped();
                return true;
            }
        })
    });
})();
