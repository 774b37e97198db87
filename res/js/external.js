// window.external for the program's own pages. Injected at document start into top-level
// documents only. It first asks the program whether this document may use the bridge (the home
// page and the notification tip may; other pages and frames may not) and defines
// window.external only then. Every call is a synchronous request to the program, so its effect
// is complete before the page's next statement runs; a refused or failed call throws.
(function () {
    "use strict";
    const TOKEN = "@TOKEN@";
    const XHR = XMLHttpRequest;
    const open = XHR.prototype.open, send = XHR.prototype.send;
    const parse = JSON.parse, stringify = JSON.stringify, encode = encodeURIComponent;
    const defineProperty = Object.defineProperty, freeze = Object.freeze;

    // Values go over as JSON; objects and functions (event handlers) as a mark of their own.
    function wrap(v) {
        if (typeof v === "function" || (typeof v === "object" && v !== null)) return { $object: 1 };
        if (typeof v === "number" && !isFinite(v)) return null;
        return v === undefined ? null : v;
    }

    function call(method, args) {
        const request = new XHR();
        open.call(request, "GET", "ksclient-bridge://call/?t=" + TOKEN + "&p=" +
                  encode(stringify({ m: method, a: args.map(wrap) })), false);
        let reply;
        try {
            send.call(request);
            reply = parse(request.responseText);
        } catch (e) {
            throw new Error("window.external." + method + ": the program did not answer");
        }
        if (reply.error) throw new TypeError("window.external." + method + ": " + reply.error);
        return reply.result;
    }

    let allowed = false;
    try {
        allowed = call("", []) === true;
    } catch (e) {
        // no answer: no bridge
    }
    if (!allowed) return;

    const names = { ping: "Ping", flashwindow: "FlashWindow", isactive: "IsActive",
                    attachevent: "AttachEvent", showtip: "ShowTip", sethome: "SetHome" };
    const methods = {};
    function method(name) {
        if (!methods[name]) {
            methods[name] = function () {
                return call(name, Array.prototype.slice.call(arguments));
            };
        }
        return methods[name];
    }
    const external = new Proxy(freeze({}), {
        get(target, key) {
            if (typeof key !== "string") return undefined;
            const name = names[key.toLowerCase()];
            return name ? method(name) : undefined;
        },
        has(target, key) {
            return typeof key === "string" && key.toLowerCase() in names;
        },
        set() { return false; },
        defineProperty() { return false; },
        deleteProperty() { return false; },
    });
    defineProperty(window, "external", { value: external, configurable: false, writable: false });
})();
