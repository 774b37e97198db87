// The bridge's half that talks to the program (see external.js for the page's half). It runs in
// a script world of its own, injected at document start into top-level documents: the page's
// scripts cannot read its variables nor change the functions it uses. It first asks the program
// whether this document may use the bridge; only a document that may gets a secret, its own,
// and only then does this half answer the page's half. The secret travels in request bodies
// only, never in an address, so it appears in none of the document's timing entries.
(function () {
    "use strict";
    const CHANNEL = "@CHANNEL@";
    // Where the program's views expect their documents: anywhere else the program would say no,
    // so it is not asked and the document sees nothing of the bridge.
    const ORIGINS = @ORIGINS@, HTTPS_HOSTS = @HTTPS_HOSTS@;
    if (ORIGINS.indexOf(location.origin) < 0 &&
        !(location.protocol === "https:" && HTTPS_HOSTS.indexOf(location.hostname) >= 0))
        return;

    function post(body) {
        const request = new XMLHttpRequest();
        request.open("POST", "ksclient-bridge://bridge/", false);
        request.send(body);
        return request.responseText;
    }

    let secret = "";
    try {
        const answer = JSON.parse(post(JSON.stringify({ op: "hello" })));
        if (answer && typeof answer.secret === "string") secret = answer.secret;
    } catch (e) {
        // no answer: no bridge
    }
    if (!secret) return;

    function announce() {
        document.dispatchEvent(new CustomEvent(CHANNEL + "-ready", { detail: CHANNEL }));
    }
    document.addEventListener(CHANNEL + "-query", announce);
    document.addEventListener(CHANNEL + "-call", function (event) {
        let out = "";
        try {
            const asked = JSON.parse(String(event.detail));
            out = post(JSON.stringify({
                op: "call",
                s: secret,
                m: String(asked.m),
                a: Array.isArray(asked.a) ? asked.a : [],
            }));
        } catch (e) {
            out = "";  // the page's half reports that the program did not answer
        }
        document.dispatchEvent(new CustomEvent(CHANNEL + "-reply", { detail: out }));
    });
    announce();
})();
