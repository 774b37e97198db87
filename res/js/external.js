// window.external for the program's own pages: the part that runs among the page's own scripts.
// Injected at document start into top-level documents. It holds no secret and talks to nobody
// but the bridge's other half (bridge-world.js), which runs in a script world of its own that
// the page cannot reach, asks the program whether this document may use the bridge, and alone
// knows the document's secret. The two halves meet through events on the document, whose names
// are chosen afresh for every run of the program; window.external is defined only once the
// other half has said that this document has the bridge. Every call but Ping is a synchronous
// request to the program, so its effect is complete before the page's next statement runs; a
// refused or failed call throws.
(function () {
    "use strict";
    const CHANNEL = "@CHANNEL@";
    const doc = document;
    const apply = Reflect.apply;
    const Event = CustomEvent;
    const dispatch = EventTarget.prototype.dispatchEvent;
    const listen = EventTarget.prototype.addEventListener;
    const unlisten = EventTarget.prototype.removeEventListener;
    const parse = JSON.parse, stringify = JSON.stringify;
    const defineProperty = Object.defineProperty, freeze = Object.freeze, create = Object.create;
    const hasOwn = Object.prototype.hasOwnProperty;
    const toLowerCase = String.prototype.toLowerCase;
    const isFinite_ = Number.isFinite;
    const TypeError_ = TypeError, Error_ = Error;

    // Values go over as JSON; objects and functions (event handlers) as a mark of their own.
    function wrap(v) {
        if (typeof v === "function" || (typeof v === "object" && v !== null)) return { $object: 1 };
        if (typeof v === "number" && !isFinite_(v)) return null;
        if (typeof v === "bigint" || typeof v === "symbol") return { $object: 1 };
        return v === undefined ? null : v;
    }

    let reply;
    apply(listen, doc, [CHANNEL + "-reply", function (event) { reply = event.detail; }]);

    function call(method, args) {
        const wrapped = [];
        for (let i = 0; i < args.length; ++i) wrapped[i] = wrap(args[i]);
        reply = undefined;
        apply(dispatch, doc, [new Event(CHANNEL + "-call", { detail: stringify({ m: method, a: wrapped }) })]);
        const text = reply;
        reply = undefined;
        let answer;
        try {
            answer = parse(text);
        } catch (e) {
            answer = null;
        }
        if (answer === null || typeof answer !== "object")
            throw new Error_("window.external." + method + ": the program did not answer");
        if (typeof answer.error === "string")
            throw new TypeError_("window.external." + method + ": " + answer.error);
        return answer.result;
    }

    // Own names only: constructor, toString and the like are not methods of the bridge.
    const names = create(null);
    names.ping = "Ping";
    names.flashwindow = "FlashWindow";
    names.isactive = "IsActive";
    names.attachevent = "AttachEvent";
    names.showtip = "ShowTip";
    names.sethome = "SetHome";
    const methods = create(null);
    function lookup(key) {
        if (typeof key !== "string") return undefined;
        const lower = apply(toLowerCase, key, []);
        return apply(hasOwn, names, [lower]) ? names[lower] : undefined;
    }
    function method(name) {
        if (!methods[name]) {
            // Ping has no effect and always answers true: it is answered here.
            methods[name] = name === "Ping"
                ? function () { return true; }
                : function () { return call(name, arguments); };
        }
        return methods[name];
    }

    let defined = false;
    function define(event) {
        if (defined || event.detail !== CHANNEL) return;
        defined = true;
        apply(unlisten, doc, [CHANNEL + "-ready", define]);
        const external = new Proxy(freeze(create(null)), {
            get(target, key) {
                const name = lookup(key);
                return name ? method(name) : undefined;
            },
            has(target, key) { return lookup(key) !== undefined; },
            set() { return false; },
            defineProperty() { return false; },
            deleteProperty() { return false; },
            setPrototypeOf() { return false; },
        });
        defineProperty(window, "external", { value: external, configurable: false, writable: false });
    }
    // Whichever half runs first: the other half answers the question, or announces itself
    // when it comes.
    apply(listen, doc, [CHANNEL + "-ready", define]);
    apply(dispatch, doc, [new Event(CHANNEL + "-query")]);
})();
