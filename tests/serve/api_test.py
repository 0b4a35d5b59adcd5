"""velkor serve as a program, over HTTP on 127.0.0.1 and a free port: the
security table, every answer valid against the OpenAPI document the server
serves, the console's files, stalled clients, TLS and the start's words."""
import csv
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
# Servers started without one of their own keep no state in the user's home.
STATE = tempfile.TemporaryDirectory()
os.environ["XDG_STATE_HOME"] = STATE.name
OPENSSL = os.environ.get("OPENSSL", "openssl")
EPC = "3074257BF7194E4000001A85"
ENCODE_OK = {"gtin": "80614141123458", "prefix_length": 7, "serial": "6789", "filter": 3}


class Server:
    """velkor serve started with args; its address and token from what it printed."""

    def __init__(self, *args, options=()):
        # Its jobs' state in a directory of its own, never the user's.
        self.state = tempfile.TemporaryDirectory()
        self.process = subprocess.Popen([TOOL, *options, "serve", "--listen", "127.0.0.1:0", *args],
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        text=True,
                                        env={**os.environ, "XDG_STATE_HOME": self.state.name})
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
        self.state.cleanup()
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


class Client(unittest.TestCase):
    """A server of the class's own, and calls to it checked against its OpenAPI document."""
    options = ()
    args = ()

    @classmethod
    def setUpClass(cls):
        cls.server = Server(*cls.args, options=cls.options)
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

    def ok(self, method, path, body=None, status=200):
        got, _, answer = self.call(method, path, body)
        self.assertEqual(got, status, answer)
        self.check_documented(method, path, got, answer)
        return answer

    def refused(self, method, path, body, status, words, raw_body=None):
        got, _, answer = self.call(method, path, body, raw_body=raw_body)
        self.assertEqual(got, status, answer)
        self.assertEqual(set(answer), {"error", "status"})
        self.assertIn(words, answer["error"])
        self.check_documented(method, path, got, answer)
        return answer


class Api(Client):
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
                  ("delete", "/api/v1/jobs/{job}"), ("post", "/api/v1/jobs/{job}/resume"),
                  ("get", "/api/v1/epc/{hex}"),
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


def events_from(port, authority, token, after=None, until=None, limit=10.0):
    """The event stream's events as (id, name, document), read until until(events) holds."""
    lines = ["GET /api/v1/events HTTP/1.1", "Host: " + authority, "Authorization: Bearer " + token]
    if after is not None:
        lines.append("Last-Event-ID: %d" % after)
    events, buffer = [], b""
    deadline = time.monotonic() + limit
    with socket.create_connection(("127.0.0.1", port), timeout=limit) as s:
        s.sendall(("\r\n".join(lines) + "\r\n\r\n").encode())
        while not until(events):
            if time.monotonic() > deadline:
                raise AssertionError("the stream stopped at %d events" % len(events))
            buffer += s.recv(65536)
            while b"\n\n" in buffer:
                block, buffer = buffer.split(b"\n\n", 1)
                fields = dict(line.split(": ", 1) for line in block.decode().splitlines()
                              if ": " in line and not line.startswith(":"))
                if "data" in fields:
                    events.append((int(fields["id"]), fields["event"], json.loads(fields["data"])))
    return events


class Readers(Client):
    """The reader endpoints on an emulated reader (six Gen2 tags)."""
    options = ("--emulate",)

    def test_readers_and_one_reader(self):
        readers = self.ok("GET", "/api/v1/readers")["readers"]
        self.assertEqual([(r["id"], r["state"]) for r in readers], [(READER, "idle")])
        one = self.ok("GET", "/api/v1/readers/" + READER)
        self.assertEqual(one["information"]["firmware"], readers[0]["information"]["firmware"])
        self.assertIn("power_dbm", one["settings"])
        self.refused("GET", "/api/v1/readers/00000000", None, 404, "no reader 00000000")

    def test_inventory(self):
        tags = self.ok("POST", "/api/v1/readers/%s/inventory" % READER,
                       {"tid": True, "decode": True})["tags"]
        self.assertEqual(len(tags), 6)
        self.assertTrue(all(len(t["tid"]) == 24 and "uri" in t for t in tags))
        one = tags[0]["epc"]
        masked = self.ok("POST", "/api/v1/readers/%s/inventory" % READER, {"mask": one})["tags"]
        self.assertEqual([t["epc"] for t in masked], [one])
        self.assertNotIn("tid", masked[0])
        base = "/api/v1/readers/%s/inventory" % READER
        for body, words in [({"mask": "ABC"}, "mask"), ({"tid": 1}, "tid"),
                            ({"rounds": 2}, "unknown field 'rounds'")]:
            with self.subTest(body):
                self.refused("POST", base, body, 400, words)
        self.refused("POST", "/api/v1/readers/00000000/inventory", {}, 404, "no reader")

    def test_tag_memory(self):
        epc = self.ok("POST", "/api/v1/readers/%s/inventory" % READER)["tags"][1]["epc"]
        path = "/api/v1/readers/%s/tags/%s/user" % (READER, epc)
        changed = self.ok("PUT", path, {"address": 2, "data": "C0FFEE00"})
        self.assertEqual(changed, {"epc": epc})
        memory = self.ok("GET", path + "?address=2&words=2")
        self.assertEqual((memory["bank"], memory["address"], memory["data"]),
                         ("user", 2, "C0FFEE00"))
        self.refused("GET", path + "?address=2", None, 400, "?words= is missing")
        self.refused("GET", path.replace("/user", "/attic") + "?address=0&words=1", None, 400,
                     "bank")
        self.refused("PUT", path, {"address": 0, "data": "ABC"}, 400, "whole 16-bit words")
        absent = "/api/v1/readers/%s/tags/%s/user" % (READER, "0123" * 6)
        self.refused("GET", absent + "?address=0&words=1", None, 404, "no tag")
        self.refused("PUT", absent, {"address": 0, "data": "CAFE"}, 404, "no tag")

    def test_settings(self):
        path = "/api/v1/readers/%s/settings" % READER
        settings = self.ok("PATCH", path, {"power_dbm": 21, "beep": False,
                                           "clock": "2030-05-06T07:08:09"})
        self.assertEqual((settings["power_dbm"], settings["beep"], settings["clock"]),
                         (21, False, "2030-05-06T07:08:09"))
        self.assertEqual(self.ok("GET", "/api/v1/readers/" + READER)["settings"]["power_dbm"], 21)
        # The reader's own refusal: its status and words.
        answer = self.refused("PATCH", path, {"region": 9}, 422, "parameter out of range")
        self.assertEqual(answer["status"], 0xFF)
        for body, words in [({}, "at least one"), ({"power_dbm": 40}, "power_dbm"),
                            ({"scan_time_ms": 150}, "multiple of 100"),
                            ({"clock": "yesterday"}, "clock"), ({"volume": 3}, "unknown field")]:
            with self.subTest(body):
                self.refused("PATCH", path, body, 400, words)

    def test_lock_and_kill_need_confirming(self):
        epc = self.ok("POST", "/api/v1/readers/%s/inventory" % READER)["tags"][2]["epc"]
        base = "/api/v1/readers/%s/tags/%s/" % (READER, epc)
        self.refused("POST", base + "lock", {"field": "user", "action": "permalock"}, 400,
                     "confirm")
        self.refused("POST", base + "lock", {"field": "door", "action": "lock"}, 400, "field")
        self.refused("POST", base + "kill", {"password": "00000000"}, 400, "confirm")
        self.assertEqual(self.ok("POST", base + "lock", {"field": "user", "action": "lock"}),
                         {"epc": epc})

    def test_a_ten_round_watch_streams_every_read_in_order(self):
        rounds = lambda events: [e for e in events if e[1] == "round"]
        self.ok("POST", "/api/v1/readers/%s/watch" % READER, {"decode": True})
        self.refused("POST", "/api/v1/readers/%s/watch" % READER, {}, 409, "busy")
        self.assertEqual(self.ok("GET", "/api/v1/readers")["readers"][0]["state"], "watching")
        seen = events_from(self.server.port, self.server.authority, self.server.token, after=0,
                           until=lambda e: len(rounds(e)) >= 10)
        self.assertEqual(self.ok("DELETE", "/api/v1/readers/%s/watch" % READER),
                         {"state": "idle"})
        self.assertEqual(self.ok("GET", "/api/v1/readers")["readers"][0]["state"], "idle")
        ids = [i for i, _, _ in seen]
        self.assertEqual(ids, list(range(ids[0], ids[0] + len(ids))))
        # Each round's reads come before its end, six of them, in round order.
        watch = [e for e in seen if e[2].get("reader") == READER and e[1] in ("read", "round")]
        numbers = [doc["round"] for _, _, doc in watch]
        self.assertEqual(numbers, sorted(numbers))
        for _, name, doc in watch:
            if name == "round":
                reads = [d for _, n, d in watch if n == "read" and d["round"] == doc["round"]]
                self.assertEqual(len(reads), doc["tags"])
        # A client that comes back with the id of the fifth event misses none after it.
        again = events_from(self.server.port, self.server.authority, self.server.token,
                            after=ids[4], until=lambda e: len(e) >= len(seen) - 5)
        self.assertEqual(again[:len(seen) - 5], seen[5:])

    def test_the_watch_stops_when_asked_even_if_idle(self):
        self.assertEqual(self.ok("DELETE", "/api/v1/readers/%s/watch" % READER),
                         {"state": "idle"})
        self.refused("DELETE", "/api/v1/readers/00000000/watch", None, 404, "no reader")


READER = "39E1D7F2"  # the emulated reader's serial


class Kill(Client):
    options = ("--emulate",)

    def test_a_confirmed_kill_silences_the_tag(self):
        base = "/api/v1/readers/%s/" % READER
        epc = self.ok("POST", base + "inventory")["tags"][0]["epc"]
        # A tag whose kill password is zero cannot be killed: the reader's words.
        answer = self.refused("POST", base + "tags/%s/kill" % epc,
                              {"password": "00000000", "confirm": True}, 422, "tag error")
        self.assertEqual(answer["status"], 0xFC)
        self.ok("PUT", base + "tags/%s/reserved" % epc, {"address": 0, "data": "5EC12E75"})
        self.assertEqual(self.ok("POST", base + "tags/%s/kill" % epc,
                                 {"password": "5EC12E75", "confirm": True}), {"epc": epc})
        tags = self.ok("POST", base + "inventory")["tags"]
        self.assertNotIn(epc, [t["epc"] for t in tags])
        self.assertEqual(len(tags), 5)


FEED = ("--emulate-tags", "0", "--emulate-feed", "6")  # fresh tags placed one at a time
RANGE = {"gtin": "80614141123458", "prefix_length": 7, "serial_from": 100}


class Commission(Client):
    """Commissioning jobs on an emulated reader whose tags come one at a time."""

    @classmethod
    def setUpClass(cls):
        cls.state = tempfile.TemporaryDirectory()
        cls.options = (*FEED, "--emulate-state", cls.state.name + "/reader.json")
        super().setUpClass()

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        cls.state.cleanup()

    def job_when(self, job, done, state=None, limit=30):
        deadline = time.monotonic() + limit
        while True:
            doc = self.ok("GET", "/api/v1/jobs/" + job)
            if doc["done"] >= done and (state is None or doc["state"] == state):
                return doc
            self.assertLess(time.monotonic(), deadline, doc)
            time.sleep(0.05)  # polling a job as a client would, not timing it

    def test_three_tags_commissioned_and_refusals(self):
        reader = self.ok("GET", "/api/v1/readers")["readers"][0]["id"]
        path = "/api/v1/readers/%s/commission" % reader
        job = self.ok("POST", path, {**RANGE, "count": 3}, status=202)
        self.assertEqual((job["state"], job["total"]), ("running", 3))
        self.refused("POST", "/api/v1/readers/%s/watch" % reader, {}, 409, "busy")
        doc = self.job_when(job["id"], 3, "finished")
        tags = [e for e in doc["log"] if e["event"] == "tag"]
        self.assertEqual([(t["serial"], t["result"]) for t in tags],
                         [("100", "ok"), ("101", "ok"), ("102", "ok")])
        # The reader is free once the job's last words are written.
        deadline = time.monotonic() + 10
        while self.ok("GET", "/api/v1/readers")["readers"][0]["state"] != "idle":
            self.assertLess(time.monotonic(), deadline)
            time.sleep(0.02)
        self.assertEqual(self.ok("DELETE", "/api/v1/jobs/" + job["id"])["state"], "finished")
        for body, words in [({"count": 3}, "gtin"), ({**RANGE}, "count"),
                            ({**RANGE, "count": 1, "identities": ["3000"]}, "or identities"),
                            ({**RANGE, "count": 1, "lock": ["epc"]}, "access password"),
                            ({**RANGE, "count": 1, "colour": 1}, "unknown field"),
                            ({"identities": ["3000", "not an epc"]}, "line 2")]:
            with self.subTest(body):
                self.refused("POST", path, body, 400, words)
        self.refused("POST", "/api/v1/readers/00000000/commission", {**RANGE, "count": 1}, 404,
                     "no reader")
        self.refused("GET", "/api/v1/jobs/0123456789abcdef", None, 404, "no job")
        self.refused("DELETE", "/api/v1/jobs/nothing", None, 404, "no job")

    def test_a_run_cut_short_by_the_servers_stop_resumes_at_its_next_start(self):
        directory = tempfile.TemporaryDirectory()
        options = (*FEED, "--emulate-state", directory.name + "/reader.json")
        args = ("--state-dir", directory.name + "/state")
        first = Server(*args, options=options)
        try:
            self.server = first
            reader = self.ok("GET", "/api/v1/readers")["readers"][0]["id"]
            job = self.ok("POST", "/api/v1/readers/%s/commission" % reader,
                          {**RANGE, "serial_from": 500, "count": 4}, status=202)["id"]
            self.assertLess(self.job_when(job, 1)["done"], 4)
        finally:
            self.assertEqual(first.stop()[0], 0)
        second = Server(*args, options=options)
        try:
            self.server = second
            doc = self.job_when(job, 4, "finished")
            serials = [e["serial"] for e in doc["log"] if e["event"] == "tag"]
            # The second run logs only what the first left; together each serial once.
            with open(directory.name + "/state/%s.journal" % job) as journal:
                text = journal.read()
            for serial in ("500", "501", "502", "503"):
                self.assertEqual(len(re.findall(r"\b%s\b.*\bok\b" % serial, text)), 1, text)
            self.assertTrue(serials and set(serials) <= {"501", "502", "503"}, serials)
        finally:
            self.server = type(self).server
            self.assertEqual(second.stop()[0], 0)
            directory.cleanup()

    def test_a_stopped_job_resumes_on_its_journal_giving_no_serial_twice(self):
        # Two tags to start with: the run waits for a third and is stopped
        # there; the next server brings three more and the job goes on.
        directory = tempfile.TemporaryDirectory()
        state = ("--emulate-state", directory.name + "/reader.json")
        args = ("--state-dir", directory.name + "/state")
        first = Server(*args, options=("--emulate-tags", "0", "--emulate-feed", "2", *state))
        try:
            self.server = first
            reader = self.ok("GET", "/api/v1/readers")["readers"][0]["id"]
            job = self.ok("POST", "/api/v1/readers/%s/commission" % reader,
                          {**RANGE, "serial_from": 700, "count": 5}, status=202)["id"]
            resume = "/api/v1/jobs/%s/resume" % job
            self.job_when(job, 2)
            self.refused("POST", resume, None, 409, "is running")
            stopped = self.ok("DELETE", "/api/v1/jobs/" + job)
            self.assertEqual((stopped["state"], stopped["done"]), ("stopped", 2))
            # Resumed with no tag left: it runs, waiting, until stopped again.
            self.assertEqual(self.ok("POST", resume, status=202)["state"], "running")
            self.refused("POST", resume, None, 409, "is running")
            self.assertEqual(self.ok("DELETE", "/api/v1/jobs/" + job)["state"], "stopped")
        finally:
            self.assertEqual(first.stop()[0], 0)
        second = Server(*args, options=("--emulate-tags", "0", "--emulate-feed", "3", *state))
        try:
            self.server = second
            # A stopped job stays stopped over a restart until it is resumed.
            self.assertEqual(self.ok("GET", "/api/v1/jobs/" + job)["state"], "stopped")
            self.assertEqual(self.ok("POST", resume, status=202)["done"], 2)
            doc = self.job_when(job, 5, "finished")
            self.assertEqual([e["serial"] for e in doc["log"] if e["event"] == "tag"],
                             ["702", "703", "704"])
            with open(directory.name + "/state/%s.journal" % job) as journal:
                lines = list(csv.reader(journal))
            ok = [(line[1], line[2]) for line in lines if line[-1] == "ok"]
            self.assertEqual(sorted(serial for serial, _ in ok),
                             ["700", "701", "702", "703", "704"], lines)
            self.assertEqual(len({epc for _, epc in ok}), 5, lines)
            for path, status, words in [(resume, 409, "is finished"),
                                        ("/api/v1/jobs/0123456789abcdef/resume", 404, "no job")]:
                with self.subTest(path):
                    self.refused("POST", path, None, status, words)
        finally:
            self.server = type(self).server
            self.assertEqual(second.stop()[0], 0)
            directory.cleanup()



def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


@unittest.skipUnless(os.environ.get("MOSQUITTO") and os.environ.get("MOSQUITTO_SUB"),
                     "needs mosquitto and mosquitto_sub")
class Mqtt(Client):
    """velkor serve --mqtt with a real broker on loopback."""
    options = ("--emulate",)

    @classmethod
    def setUpClass(cls):
        cls.port = free_port()
        cls.directory = tempfile.TemporaryDirectory()
        conf = os.path.join(cls.directory.name, "broker.conf")
        with open(conf, "w") as f:
            f.write("listener %d 127.0.0.1\nallow_anonymous true\n" % cls.port)
        cls.broker = subprocess.Popen([os.environ["MOSQUITTO"], "-c", conf],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        cls.args = ("--mqtt", "mqtt://127.0.0.1:%d" % cls.port)
        super().setUpClass()

    @classmethod
    def tearDownClass(cls):
        try:
            super().tearDownClass()
        finally:
            cls.broker.terminate()
            cls.broker.wait(timeout=10)
            cls.directory.cleanup()

    def test_a_watch_is_published_to_the_broker_too(self):
        sub = subprocess.Popen([os.environ["MOSQUITTO_SUB"], "-p", str(self.port), "-t",
                                "velkor/%s/reads" % READER, "-C", "6", "-W", "20"],
                               stdout=subprocess.PIPE, text=True)
        self.ok("POST", "/api/v1/readers/%s/watch" % READER, {"tid": True})
        out, _ = sub.communicate(timeout=30)
        self.ok("DELETE", "/api/v1/readers/%s/watch" % READER)
        reads = [json.loads(line) for line in out.splitlines()]
        self.assertEqual(len(reads), 6)
        self.assertTrue(all(r["reader"] == READER and len(r["tid"]) == 24 for r in reads))

if __name__ == "__main__":
    unittest.main()
