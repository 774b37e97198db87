"""Server addresses with a scheme: https and http loaded as given, with the bridge on the https
home page; every other scheme refused with the reason shown; a certificate the system does not
trust is never waved through. The trusted certificate comes from a certificate authority made
for the test, which the client trusts as its system's (the trust file is replaced for the
client's processes only, in a mount namespace of their own)."""
import http.server
import json
import os
import ssl
import subprocess
import threading
import unittest

import ksdesktop

APP_TITLE = "Kesa网络信使"
SYSTEM_TRUST = "/etc/ssl/certs/ca-certificates.crt"
PAGES = os.path.join(ksdesktop.SOURCE_DIR, "tests", "desktop", "pages")


def openssl(*args, cwd):
    subprocess.run(["openssl"] + list(args), cwd=cwd, check=True, capture_output=True)


def make_certificates(folder):
    """ca.pem (the test's authority), good.pem/good.key (127.0.0.1, signed by it) and
    self.pem/self.key (127.0.0.1, signed by nobody)."""
    with open(os.path.join(folder, "san.cnf"), "w") as f:
        f.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n")
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem",
            "-days", "2", "-subj", "/CN=KSClient test authority", cwd=folder)
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", "good.key", "-out", "good.csr",
            "-subj", "/CN=127.0.0.1", cwd=folder)
    openssl("x509", "-req", "-in", "good.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
            "-out", "good.pem", "-days", "2", "-extfile", "san.cnf", cwd=folder)
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "self.key", "-out", "self.pem",
            "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", cwd=folder)


def https_server(folder, name):
    server = ksdesktop.serve.PageServer([("/pages", PAGES)])
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(os.path.join(folder, name + ".pem"), os.path.join(folder, name + ".key"))
    server.httpd.socket = ctx.wrap_socket(server.httpd.socket, server_side=True)
    return server.start()


class HttpsTest(ksdesktop.DesktopTestCase):
    def setUp(self):
        super().setUp()
        self.certs = os.path.join(self.tmp, "certs")
        os.mkdir(self.certs)
        make_certificates(self.certs)

    def start_trusting_test_authority(self):
        """The client with the test's authority as the only trusted one."""
        if os.geteuid() != 0:
            raise unittest.SkipTest("replacing the trust file for one process needs root here")
        ca = os.path.join(self.certs, "ca.pem")
        return self.start_program(["unshare", "-m", "sh", "-c",
                                   'mount --bind "$0" %s && exec "$1"' % SYSTEM_TRUST, ca, self.client_path],
                                  name="ksclient")

    def caption(self, wid):
        out = self.desk.xprop("-id", wid, "_NET_WM_NAME")
        return out.split("=", 1)[1].strip()[1:-1] if "=" in out else None

    def wait_caption(self, wid, expected, timeout=15):
        ksdesktop.wait_until(lambda: self.caption(wid) == expected, timeout,
                             what="caption %r (it is %r)" % (expected, self.caption(wid)))

    def wait_texts(self, client, *wanted):
        seen = [[]]

        def shown():
            seen[0] = ksdesktop.page_texts(self.desk.a11y(client.proc.pid))
            return all(any(w in t for t in seen[0]) for w in wanted)
        try:
            ksdesktop.wait_until(shown, 15, interval=0.3, what="page texts")
        except TimeoutError:
            self.fail("page never showed %r; it showed %r" % (wanted, seen[0]))

    def test_trusted_https_home_loads_with_its_bridge(self):
        server = https_server(self.certs, "good")
        try:
            channel = "https-remote"
            self.write_profile({"server_addr": "https://%s/pages/bridge/remote.html?ch=%s" % (server.hostport, channel)})
            client = self.start_trusting_test_authority()
            wid = client.wait_window()
            self.wait_caption(wid, "bridge remote")
            server.push(channel, "window.external.Ping()")
            self.assertEqual({"ok": True, "value": True}, json.loads(server.wait_report(channel, 15)))
        finally:
            server.stop()

    def redirector(self, target):
        """An http server on 127.0.0.1 that answers every address with a redirect to target +
        the address."""
        class Redirect(http.server.BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_GET(self):
                self.send_response(302)
                self.send_header("Location", target + self.path)
                self.send_header("Content-Length", "0")
                self.end_headers()
        httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Redirect)
        threading.Thread(target=httpd.serve_forever, daemon=True).start()
        self.addCleanup(httpd.server_close)
        self.addCleanup(httpd.shutdown)
        return httpd.server_address[1]

    def test_home_redirected_to_https_on_its_host_keeps_the_bridge(self):
        server = https_server(self.certs, "good")
        try:
            port = server.hostport.split(":")[1]
            for host, bridge in (("127.0.0.1", True), ("localhost", False)):
                with self.subTest(redirected_to=host):
                    channel = "redirected-" + host
                    http_port = self.redirector("https://%s:%s" % (host, port))
                    self.write_profile({"server_addr": "127.0.0.1:%d/pages/bridge/remote.html?ch=%s"
                                                       % (http_port, channel)})
                    client = self.start_trusting_test_authority()
                    wid = client.wait_window()
                    self.wait_caption(wid, "bridge remote")
                    server.push(channel, "typeof window.external")
                    self.assertEqual({"ok": True, "value": "object" if bridge else "undefined"},
                                     json.loads(server.wait_report(channel, 15)))
                    if bridge:
                        # A reload of the https page keeps it too.
                        server.push(channel, "location.reload()")
                        server.wait_report(channel, 15, index=1)
                        ksdesktop.wait_until(lambda: server.count("/pages/bridge/remote.html") >= 2, 10)
                        self.wait_caption(wid, "bridge remote")
                        server.push(channel, "external.IsActive() !== undefined")
                        self.assertEqual({"ok": True, "value": True},
                                         json.loads(server.wait_report(channel, 15, index=2)))
                    client.stop()
        finally:
            server.stop()

    def test_untrusted_certificate_is_not_waved_through(self):
        for name in ("self", "good"):  # signed by nobody; signed by an authority nobody trusts
            with self.subTest(certificate=name):
                server = https_server(self.certs, name)
                try:
                    self.write_profile({"server_addr": "https://%s/pages/web/other.html" % server.hostport})
                    client = self.start_client()
                    wid = client.wait_window()
                    self.wait_texts(client, "https://%s/pages/web/other.html" % server.hostport,
                                    "签发证书的机构不受信任", "页面没有显示", "重试")
                    self.assertEqual(self.caption(wid), APP_TITLE)
                    self.assertEqual(server.count("/pages/web/other.html"), 0)
                    client.stop()
                finally:
                    server.stop()

    def test_http_scheme_given_is_loaded_as_given(self):
        self.write_profile({"server_addr": "http://%s/pages/web/other.html" % self.server.hostport})
        client = self.start_client()
        self.wait_caption(client.wait_window(), "Other")

    def test_other_schemes_are_never_loaded(self):
        secret = os.path.join(self.tmp, "secret.html")
        with open(secret, "w") as f:
            f.write("<title>Secret</title>")
        cases = [("file://" + secret, "file:"), ("javascript:document.title='Script'", "javascript:"),
                 ("data:text/html,<title>Data</title>", "data:")]
        for value, scheme in cases:
            with self.subTest(server_addr=value):
                self.write_profile({"server_addr": value})
                client = self.start_client()
                wid = client.wait_window()
                self.wait_texts(client, "服务器地址以“%s”开头" % scheme, value)
                self.assertEqual(self.caption(wid), APP_TITLE)
                tree = self.desk.a11y(client.proc.pid)
                self.assertFalse(ksdesktop.a11y_find(tree, role="link", name="重试"))
                client.stop()
