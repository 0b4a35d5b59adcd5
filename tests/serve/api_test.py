"""velkor serve as a program, over HTTP on 127.0.0.1 and a free port: the
security table, every answer valid against the OpenAPI document the server
serves, the console's files, stalled clients, TLS and the start's words."""
import http.client
import json
import os
import re
import signal
import socket
import ssl
import subprocess
import tempfile
import time
import unittest

import jsonschema

TOOL = os.environ["VELKOR_TOOL"]
OPENSSL = os.environ.get("OPENSSL", "openssl")
EPC = "3074257BF7194E4000001A85"
ENCODE_OK = {"gtin": "80614141123458", "prefix_length": 7, "serial": "6789", "filter": 3}


class Server:
    """velkor serve started with args; its address and token from what it printed."""

    def __init__(self, *args):
        self.process = subprocess.Popen([TOOL, "serve", "--listen", "127.0.0.1:0", *args],
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        text=True)
        self.line = self.process.stdout.readline()
        match = re.search(r"(https?)://(127\.0\.0\.1):(\d+)/(?:\?token=(\w+))?", self.line)
        if not match:
            self.stop()
            raise AssertionError("no address in %r: %s" % (self.line, self.process.stderr.read()))
        self.scheme, self.host, self.port, self.token = match[1], match[2], int(match[3]), match[4]
        self.authority = "%s:%d" % (self.host, self.port)

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        out, err = self.process.communicate(timeout=10)
        return self.process.returncode, out, err


def raw(port, text, context=None):
    """Sends text as it stands; the status line and body of the answer."""
    plain = socket.create_connection(("127.0.0.1", port), timeout=10)
    with context.wrap_socket(plain, server_hostname="127.0.0.1") if context else plain as s:
        s.sendall(text.encode("latin-1"))
        data = b""
        while True:
            chunk = s.recv(65536)
            if not chunk:
                break
            data += chunk
    head, _, body = data.partition(b"\r\n\r\n")
    return head.decode("latin-1"), body.decode()


class Api(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server()
        cls.openapi = cls.call(cls, "GET", "/api/v1/openapi.json")[2]

    @classmethod
    def tearDownClass(cls):
        code, _, err = cls.server.stop()
        assert code == 0, err
        # The token is printed once at start and never again.
        assert cls.server.token not in err

    def call(self, method, path, body=None, headers=None, token=True, raw_body=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.server.port, timeout=10)
        sent = {"Host": self.server.authority}
        if token:
            sent["Authorization"] = "Bearer " + self.server.token
        if body is not None:
            raw_body = json.dumps(body)
            sent["Content-Type"] = "application/json"
        sent.update(headers or {})
        connection.request(method, path, body=raw_body, headers=sent)
        response = connection.getresponse()
        text = response.read().decode()
        connection.close()
        kind = response.getheader("Content-Type", "")
        parsed = json.loads(text) if kind == "application/json" and text else text
        return response.status, response, parsed

    # Every JSON answer is what the document says for its path, method and status.
    def check_documented(self, method, path, status, body):
        operation = None
        for template in sorted(self.openapi["paths"], key=lambda t: t.count("{")):
            pattern = "^" + re.sub(r"\{[^}]+\}", "[^/?]+", template) + "(\\?.*)?$"
            item = self.openapi["paths"][template]
            if re.match(pattern, path) and method.lower() in item:
                operation = item[method.lower()]
                break
        if operation is None:
            schema = {"$ref": "#/components/schemas/Error"}  # paths the API does not have
            self.assertGreaterEqual(status, 400)
        else:
            answer = operation["responses"].get(str(status))
            self.assertIsNotNone(answer, "%s %s: %d is not documented" % (method, path, status))
            if "$ref" in answer:
                answer = self.openapi["components"]["responses"][answer["$ref"].split("/")[-1]]
            schema = answer["content"]["application/json"]["schema"]
        jsonschema.Draft202012Validator({**self.openapi, **schema}).validate(body)

    def test_security_table(self):
        big = json.dumps({"uri": "x" * 70000})
        evil = {"Origin": "http://attacker.example"}
        rows = [
            ("no token", "GET", "/api/v1/epc/" + EPC, None, {}, False, 401),
            ("a wrong token", "GET", "/api/v1/epc/" + EPC, None,
             {"Authorization": "Bearer " + "0" * 64}, False, 401),
            ("no token, events", "GET", "/api/v1/events", None, {}, False, 401),
            ("no token, the description", "GET", "/api/v1/openapi.json", None, {}, False, 401),
            ("a rebinding Host", "GET", "/api/v1/epc/" + EPC, None,
             {"Host": "attacker.example"}, True, 403),
            ("a rebinding Host, console", "GET", "/", None, {"Host": "attacker.example"}, False,
             403),
            ("cross-origin POST", "POST", "/api/v1/epc/encode", ENCODE_OK, evil, True, 403),
            ("cross-origin PUT", "PUT", "/api/v1/readers/39E1D7F2/tags/%s/user" % EPC,
             {"address": 0, "data": "CAFE"}, evil, True, 403),
            ("cross-origin PATCH", "PATCH", "/api/v1/readers/39E1D7F2/settings",
             {"beep": False}, evil, True, 403),
            ("cross-origin DELETE", "DELETE", "/api/v1/readers/39E1D7F2/watch", None, evil, True,
             403),
            ("an oversized body", "POST", "/api/v1/epc/encode", None,
             {"Content-Type": "application/json"}, True, 413),
            ("malformed JSON", "POST", "/api/v1/epc/encode", None,
             {"Content-Type": "application/json"}, True, 400),
            ("an unknown API path", "GET", "/api/v1/nothing", None, {}, True, 404),
            ("an unknown path", "GET", "/nothing", None, {}, False, 404),
            ("decode", "GET", "/api/v1/epc/" + EPC, None, {}, True, 200),
            ("decode refused", "GET", "/api/v1/epc/FF", None, {}, True, 400),
            ("encode", "POST", "/api/v1/epc/encode", ENCODE_OK,
             {"Origin": "http://" + self.server.authority}, True, 200),
            ("encode refused", "POST", "/api/v1/epc/encode", {"gtin": "1"}, {}, True, 400),
        ]
        for what, method, path, body, headers, token, status in rows:
            with self.subTest(what):
                raw_body = big if what == "an oversized body" else (
                    '{"uri": ' if what == "malformed JSON" else None)
                got, response, answer = self.call(method, path, body, headers, token, raw_body)
                self.assertEqual(got, status, answer)
                self.assertEqual(response.getheader("Content-Type"), "application/json")
                self.assertEqual(response.getheader("X-Frame-Options"), "DENY")
                self.assertEqual(response.getheader("X-Content-Type-Options"), "nosniff")
                self.assertEqual(response.getheader("Content-Security-Policy"),
                                 "default-src 'self'")
                if status >= 400:
                    self.assertEqual(set(answer), {"error", "status"})
                self.check_documented(method, path, status, answer)
        self.assertEqual(self.call("GET", "/api/v1/epc/" + EPC)[2]["gs1"],
                         "(01)80614141123458(21)6789")

    def test_paths_that_climb_out_of_the_console_find_nothing(self):
        for path in ["/../../../../etc/passwd", "/..%2f..%2fetc%2fpasswd", "/%2e%2e/openapi.json",
                     "/views/../../openapi.json", "/./index.html", "/web/index.html"]:
            with self.subTest(path):
                head, body = raw(self.server.port, "GET %s HTTP/1.1\r\nHost: %s\r\n"
                                 "Connection: close\r\n\r\n" % (path, self.server.authority))
                self.assertRegex(head, r"^HTTP/1.1 404 ")
                self.assertEqual(set(json.loads(body)), {"error", "status"})

    def test_the_console_logs_in_with_a_cookie_and_serves_its_files(self):
        status, response, _ = self.call("GET", "/?token=" + self.server.token, token=False)
        self.assertEqual(status, 303)
        self.assertEqual(response.getheader("Location"), "/")
        cookie = response.getheader("Set-Cookie")
        self.assertRegex(cookie, r"; HttpOnly")
        self.assertRegex(cookie, r"; SameSite=Strict")
        status, _, _ = self.call("GET", "/api/v1/openapi.json", token=False,
                                 headers={"Cookie": cookie.split(";")[0]})
        self.assertEqual(status, 200)
        for path, kind in [("/", "text/html; charset=utf-8"),
                           ("/app.js", "text/javascript; charset=utf-8"),
                           ("/api.js", "text/javascript; charset=utf-8"),
                           ("/style.css", "text/css; charset=utf-8"),
                           ("/favicon.svg", "image/svg+xml")]:
            with self.subTest(path):
                status, response, text = self.call("GET", path, token=False)
                self.assertEqual((status, response.getheader("Content-Type")), (200, kind))
                # Nothing comes from another host, and no script or style is inline.
                self.assertNotRegex(text, r"(src|href)=\"(https?:)?//")
                self.assertNotRegex(text, r"<script>|<style|\son[a-z]+=|style=\"")

    def test_the_event_stream_answers_with_the_stream_type(self):
        with socket.create_connection(("127.0.0.1", self.server.port), timeout=10) as s:
            s.sendall(("GET /api/v1/events HTTP/1.1\r\nHost: %s\r\nAuthorization: Bearer %s\r\n"
                       "Last-Event-ID: 0\r\n\r\n" % (self.server.authority,
                                                     self.server.token)).encode())
            data = b""
            while b"retry: " not in data:
                data += s.recv(4096)
        self.assertTrue(data.startswith(b"HTTP/1.1 200 OK\r\ncontent-type: text/event-stream"))

    def test_the_description_covers_the_whole_api(self):
        doc = self.openapi
        self.assertTrue(doc["openapi"].startswith("3."))
        wanted = {("get", "/api/v1/readers"), ("get", "/api/v1/readers/{id}"),
                  ("patch", "/api/v1/readers/{id}/settings"),
                  ("post", "/api/v1/readers/{id}/inventory"),
                  ("post", "/api/v1/readers/{id}/watch"), ("delete", "/api/v1/readers/{id}/watch"),
                  ("get", "/api/v1/readers/{id}/tags/{epc}/{bank}"),
                  ("put", "/api/v1/readers/{id}/tags/{epc}/{bank}"),
                  ("post", "/api/v1/readers/{id}/tags/{epc}/lock"),
                  ("post", "/api/v1/readers/{id}/tags/{epc}/kill"),
                  ("post", "/api/v1/readers/{id}/commission"), ("get", "/api/v1/jobs/{job}"),
                  ("delete", "/api/v1/jobs/{job}"), ("get", "/api/v1/epc/{hex}"),
                  ("post", "/api/v1/epc/encode"), ("get", "/api/v1/events"),
                  ("get", "/api/v1/openapi.json")}
        have = {(m, p) for p, item in doc["paths"].items() for m in item if m != "parameters"}
        self.assertEqual(have, wanted)
        # Every reference leads somewhere, and every schema is a valid one.
        text = json.dumps(doc)
        for ref in set(re.findall(r'"\$ref": "#/([^"]+)"', text)):
            node = doc
            for part in ref.split("/"):
                self.assertIn(part, node, ref)
                node = node[part]
        for name, schema in doc["components"]["schemas"].items():
            jsonschema.Draft202012Validator.check_schema(schema)

    def test_two_hundred_stalled_connections_leave_room_for_a_client(self):
        stalled = []
        try:
            for _ in range(200):
                s = socket.create_connection(("127.0.0.1", self.server.port), timeout=10)
                s.sendall(b"GET / HTTP/1.1\r\nHost: " + self.server.authority.encode() +
                          b"\r\nX-Slow: ")
                stalled.append(s)
            started = time.monotonic()
            status, _, answer = self.call("GET", "/api/v1/epc/" + EPC)
            self.assertEqual(status, 200, answer)
            self.assertLess(time.monotonic() - started, 5.0)
            for s in stalled[:5]:  # still open, still waiting
                s.setblocking(False)
                with self.assertRaises(BlockingIOError):
                    s.recv(1)
        finally:
            for s in stalled:
                s.close()


class Start(unittest.TestCase):
    def test_a_token_file_keeps_its_token_off_the_screen(self):
        with tempfile.NamedTemporaryFile("w", suffix=".token") as f:
            f.write("a-token-of-the-operators-own\n")
            f.flush()
            server = Server("--token-file", f.name)
            try:
                self.assertIsNone(server.token)
                self.assertNotIn("a-token-of-the-operators-own", server.line)
                head, _ = raw(server.port, "GET /api/v1/openapi.json HTTP/1.1\r\nHost: %s\r\n"
                              "Authorization: Bearer a-token-of-the-operators-own\r\n"
                              "Connection: close\r\n\r\n" % server.authority)
                self.assertTrue(head.startswith("HTTP/1.1 200 "), head)
            finally:
                server.stop()

    def test_tls_serves_https_and_refuses_plain_http(self):
        with tempfile.TemporaryDirectory() as d:
            cert, key = os.path.join(d, "cert.pem"), os.path.join(d, "key.pem")
            subprocess.run([OPENSSL, "req", "-x509", "-newkey", "ec", "-pkeyopt",
                            "ec_paramgen_curve:prime256v1", "-nodes", "-days", "1", "-subj",
                            "/CN=127.0.0.1", "-keyout", key, "-out", cert],
                           check=True, capture_output=True)
            server = Server("--tls-cert", cert, "--tls-key", key)
            try:
                self.assertEqual(server.scheme, "https")
                context = ssl.create_default_context(cafile=cert)
                context.check_hostname = False
                head, body = raw(server.port, "GET /api/v1/epc/%s HTTP/1.1\r\nHost: %s\r\n"
                                 "Authorization: Bearer %s\r\nConnection: close\r\n\r\n"
                                 % (EPC, server.authority, server.token), context)
                self.assertTrue(head.startswith("HTTP/1.1 200 "), head)
                self.assertEqual(json.loads(body)["epc"], EPC)
                head, _ = raw(server.port, "GET / HTTP/1.1\r\nHost: %s\r\n\r\n" % server.authority)
                self.assertNotIn("200 OK", head)
                status = server.process.poll()
                self.assertIsNone(status, "the server stopped on a plain request")
            finally:
                server.stop()

    def test_an_address_off_loopback_without_tls_starts_with_a_warning(self):
        process = subprocess.Popen([TOOL, "serve", "--listen", "0.0.0.0:0"],
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = process.stdout.readline()
        process.send_signal(signal.SIGTERM)
        _, err = process.communicate(timeout=10)
        self.assertIn("http://0.0.0.0:", line)
        self.assertIn("without TLS", err)

    def test_bad_options_are_refused_in_words(self):
        for args, words in [(["--listen", "nohost"], "is not HOST:PORT"),
                            (["--allow-origin", "evil.example"], "is not an origin"),
                            (["--tls-cert", TOOL], "--tls-key"),
                            (["--listen", "192.0.2.1:0"], "cannot listen on 192.0.2.1:0")]:
            with self.subTest(args):
                result = subprocess.run([TOOL, "serve", *args], capture_output=True, text=True,
                                        timeout=10)
                self.assertEqual(result.returncode, 2)
                self.assertIn(words, result.stderr)


if __name__ == "__main__":
    unittest.main()
