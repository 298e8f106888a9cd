"""The web service through a real HTTP client (http.client and raw sockets)
against `painter --serve` on 127.0.0.1: every status it answers, the headers,
conditional requests, HEAD, the page, the log and a clean stop on SIGTERM.

Usage: web_service_test.py PAINTER"""

import json
import os
import re
import select
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from hostile_client import exchange, parse_answers, request  # noqa: E402
from painter_server import PainterServer, painted_file, wait_until  # noqa: E402

PAINTER = None
IMMUTABLE = "public, max-age=31536000, immutable"


class Served(unittest.TestCase):
    """Tests that share one service with two painting threads, and a folder for files."""

    @classmethod
    def setUpClass(cls):
        cls.server = PainterServer(PAINTER, "--jobs", "2")
        cls.files = tempfile.TemporaryDirectory(prefix="painter-web-files-")

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        cls.files.cleanup()


class WebService(Served):

    def json_error(self, body):
        return json.loads(body.decode("utf-8"))["error"]

    def test_pictures_are_the_bytes_that_output_writes(self):
        for name, query in [("ana novak", "ana%20novak"), ("bor zupan", "bor+zupan"), ("", "")]:
            for fmt, ctype in [("png", "image/png"), ("bmp", "image/bmp")]:
                with self.subTest(name=name, format=fmt):
                    status, headers, body = self.server.get("/picture?name=%s&format=%s" % (query, fmt))
                    self.assertEqual(status, 200)
                    self.assertEqual(headers["content-type"], ctype)
                    self.assertEqual(int(headers["content-length"]), len(body))
                    self.assertEqual(headers["cache-control"], IMMUTABLE)
                    self.assertEqual(body, painted_file(PAINTER, name, fmt, self.files.name))

    def test_png_is_the_default_format(self):
        status, headers, body = self.server.get("/picture?name=eva")
        self.assertEqual((status, headers["content-type"]), (200, "image/png"))
        self.assertTrue(body.startswith(b"\x89PNG"))

    def test_entity_tags_and_not_modified(self):
        _, headers, _ = self.server.get("/picture?name=ana&format=bmp", method="HEAD")
        tag = headers["etag"]
        self.assertRegex(tag, r'^"[0-9.]+-[0-9a-f]+"$')
        # Another name or format is another tag.
        others = {self.server.get(t, method="HEAD")[1]["etag"]
                  for t in ["/picture?name=ana&format=png", "/picture?name=ane&format=bmp"]}
        self.assertNotIn(tag, others)
        self.assertEqual(len(others), 2)
        cases = [
            (tag, 304),
            ("W/" + tag, 304),
            ('"other", ' + tag, 304),
            ("*", 304),
            ('"1.0.0-ffff"', 200),
        ]
        for value, expected in cases:
            with self.subTest(if_none_match=value):
                status, h, body = self.server.get("/picture?name=ana&format=bmp",
                                                  headers={"If-None-Match": value})
                self.assertEqual(status, expected)
                self.assertEqual(h["etag"], tag)
                if expected == 304:
                    self.assertEqual(body, b"")
                    self.assertEqual(h["cache-control"], IMMUTABLE)

    def test_head_has_the_headers_of_get_and_no_body(self):
        for target in ["/picture?name=ana&format=png", "/describe?name=ana", "/"]:
            with self.subTest(target=target):
                _, get_headers, get_body = self.server.get(target)
                status, head_headers, head_body = self.server.get(target, method="HEAD")
                self.assertEqual(status, 200)
                self.assertEqual(head_body, b"")
                self.assertEqual(int(head_headers["content-length"]), len(get_body))
                for key in ["content-type", "etag", "cache-control"]:
                    self.assertEqual(head_headers.get(key), get_headers.get(key))

    def test_pdf_is_a_card_with_the_pictures_own_pixels(self):
        status, headers, body = self.server.get("/picture?name=ana%20novak&format=pdf")
        self.assertEqual(status, 200)
        self.assertEqual(headers["content-type"], "application/pdf")
        self.assertTrue(body.startswith(b"%PDF-"))
        with tempfile.TemporaryDirectory() as work:
            pdf = os.path.join(work, "card.pdf")
            with open(pdf, "wb") as f:
                f.write(body)
            listing = subprocess.run(["pdfimages", "-list", pdf], check=True, capture_output=True,
                                     text=True, timeout=60).stdout.splitlines()[2:]
            self.assertEqual(len(listing), 1)
            width, height = listing[0].split()[3:5]
            self.assertEqual((width, height), ("700", "525"))

    def test_describe_is_the_command_lines_json(self):
        status, headers, body = self.server.get("/describe?name=ana%20novak")
        self.assertEqual(status, 200)
        self.assertEqual(headers["content-type"], "application/json; charset=utf-8")
        expected = subprocess.run([PAINTER, "--name", "ana novak", "--describe"], check=True,
                                  capture_output=True, stdin=subprocess.DEVNULL, timeout=120,
                                  env=dict(os.environ, QT_QPA_PLATFORM="offscreen")).stdout
        self.assertEqual(json.loads(body), json.loads(expected))

    def test_refusals_say_why(self):
        # Each case provokes one refusal through the query or the method.
        cases = [
            ("GET", "/picture?name=Ana", 400, "found 'A' at position 1"),
            ("GET", "/picture?name=%C4%8Daba", 400, "found 'č' at position 1"),
            ("GET", "/picture?name=" + "a" * 101, 400, "more than 100 characters"),
            ("GET", "/picture?name=%C3%28", 400, "not valid UTF-8"),
            ("GET", "/picture?name=%FF%FE", 400, "not valid UTF-8"),
            ("GET", "/picture", 400, "needs name="),
            ("GET", "/picture?name=ana&name=eva", 400, "more than once"),
            ("GET", "/picture?name=ana&format=gif", 400, "bmp, png or pdf"),
            ("GET", "/describe?name=ana2", 400, "found '2' at position 4"),
            ("GET", "/nothing-here", 404, "no such page"),
            ("GET", "/picture/../etc/passwd", 404, "no such page"),
            ("POST", "/picture?name=ana", 405, "only GET and HEAD"),
            ("DELETE", "/", 405, "only GET and HEAD"),
            ("GET", "/picture?name=" + "a" * 9000, 414, "over 8 KiB"),
        ]
        for method, target, status, reason in cases:
            with self.subTest(method=method, target=target[:60]):
                got, headers, body = self.server.get(target, method=method)
                self.assertEqual(got, status)
                self.assertEqual(headers["content-type"], "application/json; charset=utf-8")
                self.assertIn(reason, self.json_error(body))
                if status == 405:
                    self.assertEqual(headers["allow"], "GET, HEAD")

    def test_too_many_header_fields(self):
        # 150 small fields fit in the byte budget and are counted; 5,000 overflow it.
        for count in [150, 5000]:
            with self.subTest(fields=count):
                headers = {"X-Field-%d" % k: "v" for k in range(count)}
                status, _, body = self.server.get("/", headers=headers)
                self.assertEqual(status, 431)
                self.assertTrue(self.json_error(body))

    def test_a_slow_client_is_dropped(self):
        # Provoked by sending half a request line and then nothing.
        start = time.monotonic()
        with socket.create_connection(("127.0.0.1", self.server.port), timeout=30) as s:
            s.sendall(b"GET /pict")
            self.assertEqual(s.recv(1024), b"")
        self.assertLess(time.monotonic() - start, 20)
        self.assertEqual(self.server.get("/")[0], 200)

    def test_a_trickling_client_is_dropped_too(self):
        # Provoked by sending one byte of the request line every half second:
        # every read is quick, the whole request is not.
        start = time.monotonic()
        closed = False
        with socket.create_connection(("127.0.0.1", self.server.port), timeout=30) as s:
            for byte in (b"GET /picture?name=" + b"a" * 60):
                try:
                    s.sendall(bytes([byte]))
                except OSError:
                    closed = True
                    break
                readable, _, _ = select.select([s], [], [], 0.5)
                if readable and s.recv(1024) == b"":
                    closed = True
                    break
        self.assertTrue(closed)
        self.assertLess(time.monotonic() - start, 12)

    def test_an_endless_request_line_is_cut_and_answered(self):
        # Provoked by 200 KiB of query without an end of line, then waiting:
        # the server stops reading at its byte budget and answers at once.
        with socket.create_connection(("127.0.0.1", self.server.port), timeout=30) as s:
            start = time.monotonic()
            try:
                s.sendall(b"GET /picture?name=" + b"a" * 200 * 1024)
            except OSError:
                pass
            answer = s.recv(1024)
        self.assertTrue(answer.startswith(b"HTTP/1.1 414 "), answer[:40])
        self.assertLess(time.monotonic() - start, 3)

    def test_the_page_is_our_own(self):
        status, headers, body = self.server.get("/")
        self.assertEqual(status, 200)
        self.assertEqual(headers["content-type"], "text/html; charset=utf-8")
        page = body.decode("utf-8")
        self.assertIn("vnesi tvoje ime in priimek", page)
        self.assertIn("samo male črke bre čšž", page)
        self.assertIn("default-src 'self'", headers["content-security-policy"])
        for resource in re.findall(r'(?:src|href)="([^"]*)"', page):
            with self.subTest(resource=resource):
                self.assertTrue(resource.startswith("/"), resource)
                self.assertEqual(self.server.get(resource)[0], 200)
        script = self.server.get("/page.js")[2].decode()
        self.assertNotRegex(script, r"https?://")

    def test_one_log_line_per_request_and_nothing_written(self):
        self.server.get("/picture?name=ana", method="HEAD")
        self.server.get("/no-such")
        self.assertTrue(wait_until(lambda: any(" /no-such 404 " in l for l in self.server.log), 10))
        # ISO 8601 time, client address, method, path, status, bytes, milliseconds.
        stamp = r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z 127\.0\.0\.1 "
        lines = [l for l in self.server.log if re.match(stamp + r"[A-Z-]+ \S+ \d{3} \d+ B \d+ ms$", l)]
        self.assertTrue(any(re.match(stamp + r"HEAD /picture 200 0 B \d+ ms$", l) for l in lines), lines[-5:])
        self.assertTrue(any(re.match(stamp + r"GET /no-such 404 \d+ B \d+ ms$", l) for l in lines), lines[-5:])
        self.assertEqual(self.server.leftovers(), [])


def timelapse_file(name, extension, folder, *extra):
    """The clip `painter --name NAME --timelapse FILE` writes, as bytes."""
    path = os.path.join(folder, "%s-clip.%s" % (name.replace(" ", "-"), extension))
    subprocess.run([PAINTER, "--name", name, "--timelapse", path, *extra], check=True,
                   stdin=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   env=dict(os.environ, QT_QPA_PLATFORM="offscreen"), timeout=120)
    with open(path, "rb") as f:
        return f.read()


class WebClips(Served):
    """/timelapse: the clip of a name's painting, answered as pictures are."""

    def painted(self):
        return json.loads(self.server.get("/health")[2])["painted"]

    def decoded(self, body, extension):
        path = os.path.join(self.files.name, "answer." + extension)
        with open(path, "wb") as f:
            f.write(body)
        if extension == "mp4":
            return subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-count_frames",
                                   "-show_entries", "stream=codec_name,width,height,nb_read_frames",
                                   "-of", "csv=p=0", path],
                                  check=True, capture_output=True, text=True, timeout=120).stdout.strip()
        info = subprocess.run(["webpmux", "-info", path], check=True, capture_output=True, text=True,
                              timeout=60).stdout
        canvas = re.search(r"Canvas size: (\d+) x (\d+)", info).groups()
        frames = re.search(r"Number of frames: (\d+)", info).group(1)
        return "webp,%s,%s,%s" % (*canvas, frames)

    def test_clips_are_the_bytes_that_timelapse_writes(self):
        # MP4 is the default; year and seconds as --year and --seconds take them.
        cases = [
            ("ana%20novak", "ana novak", "", "mp4", "video/mp4", [], "h264,700,526,150"),
            ("ana+novak", "ana novak", "&format=webp", "webp", "image/webp", [], "webp,700,525,41"),
            ("eva", "eva", "&format=WEBP&year=2027&seconds=3", "webp", "image/webp",
             ["--year", "2027", "--seconds", "3"], None),
        ]
        for query, name, more, extension, ctype, extra, decoded in cases:
            with self.subTest(query=query + more):
                status, headers, body = self.server.get("/timelapse?name=%s%s" % (query, more))
                self.assertEqual(status, 200)
                self.assertEqual(headers["content-type"], ctype)
                self.assertEqual(int(headers["content-length"]), len(body))
                self.assertEqual(headers["cache-control"], IMMUTABLE)
                self.assertEqual(headers["access-control-allow-origin"], "*")
                self.assertEqual(headers["accept-ranges"], "bytes")
                self.assertEqual(headers["content-disposition"],
                                 'inline; filename="%s.%s"' % (name.replace(" ", "-"), extension))
                self.assertEqual(body, timelapse_file(name, extension, self.files.name, *extra))
                if decoded:
                    self.assertEqual(self.decoded(body, extension), decoded)

    def test_a_name_that_would_be_an_option_is_not_a_file_name_that_is_one(self):
        # The batch's rule: a file name never begins with "-"; a blank name is "prazno".
        for query, file in [("%20ana", "ana.mp4"), ("", "prazno.mp4")]:
            with self.subTest(query=query):
                status, headers, _ = self.server.get("/timelapse?name=" + query, method="HEAD")
                self.assertEqual(status, 200)
                self.assertEqual(headers["content-disposition"], 'inline; filename="%s"' % file)

    def test_a_repeated_clip_is_not_painted_again(self):
        # Every way of asking for a clip a second time is answered from memory:
        # /health's count of paintings does not move.
        target = "/timelapse?name=bor%20zupan&format=webp"
        status, headers, body = self.server.get(target)
        self.assertEqual(status, 200)
        before = self.painted()
        tag = headers["etag"]
        self.assertEqual(self.server.get(target)[2], body)
        self.assertEqual(self.server.get(target, method="HEAD")[0], 200)
        self.assertEqual(self.server.get(target, headers={"If-None-Match": tag})[0], 304)
        self.assertEqual(self.server.get(target, headers={"Range": "bytes=10-19"})[2], body[10:20])
        self.assertEqual(self.painted(), before)
        # Another length, year or format is another clip, painted once more.
        for other in [target + "&seconds=7", target + "&year=2012", "/timelapse?name=bor%20zupan"]:
            with self.subTest(other=other):
                _, h, _ = self.server.get(other, method="HEAD")
                self.assertNotEqual(h["etag"], tag)
        self.assertEqual(self.painted(), before + 3)

    def test_not_modified_ranges_and_head_as_for_pictures(self):
        target = "/timelapse?name=ana"
        _, headers, whole = self.server.get(target)
        tag, length = headers["etag"], len(whole)
        self.assertRegex(tag, r'^"[0-9.]+-[0-9a-f]+"$')
        # Raw requests on one connection: each answer must end where its
        # Content-Length says, or the next one is read from the wrong byte.
        ranges = [
            (b"Range: bytes=0-99\r\n", 206, whole[:100], "bytes 0-99/%d" % length),
            (b"Range: bytes=-10\r\n", 206, whole[-10:], "bytes %d-%d/%d" % (length - 10, length - 1, length)),
            (b"Range: bytes=%d-\r\n" % (length - 5), 206, whole[-5:],
             "bytes %d-%d/%d" % (length - 5, length - 1, length)),
            (b"Range: bytes=%d-\r\n" % length, 416, None, "bytes */%d" % length),
            (b"Range: bytes=0-9\r\nIf-Range: \"other\"\r\n", 200, whole, None),
            (b"If-None-Match: " + tag.encode() + b"\r\n", 304, b"", None),
            (b"If-None-Match: W/" + tag.encode() + b"\r\n", 304, b"", None),
        ]
        payload = b"".join(request(target, extra=fields, close=False) for fields, _, _, _ in ranges)
        answers, _ = exchange(self.server.port, payload + request("/health"), seconds=30)
        self.assertEqual([a[0] for a in answers], [r[1] for r in ranges] + [200])
        for (fields, status, body, content_range), (_, h, got) in zip(ranges, answers):
            with self.subTest(fields=fields):
                if body is not None:
                    self.assertEqual(got, body)
                self.assertEqual(h.get("content-range"), content_range)
                self.assertEqual(h["etag"], tag)
        # HEAD: the headers of GET, and not one byte of body before the next answer.
        with socket.create_connection(("127.0.0.1", self.server.port), timeout=30) as s:
            s.sendall(request(target, method="HEAD", close=False) + request("/health"))
            data = b""
            while True:
                chunk = s.recv(65536)
                if not chunk:
                    break
                data += chunk
        head_end = data.index(b"\r\n\r\n") + 4
        head = parse_answers(data[:head_end], head=True)[0]
        self.assertEqual(head[0], 200)
        self.assertEqual(int(head[1]["content-length"]), length)
        self.assertEqual(head[1]["content-type"], "video/mp4")
        self.assertTrue(data[head_end:].startswith(b"HTTP/1.1 200 "), data[head_end:head_end + 40])

    def test_refusals_say_why(self):
        # Each case provokes one refusal through the query, as for /picture.
        cases = [
            ("name=ana&scale=2", "scale-with-clip", "scale goes with png or bmp"),
            ("name=ana&seconds=1", "seconds-invalid", "from 2 to 30 seconds"),
            ("name=ana&seconds=31", "seconds-invalid", "from 2 to 30 seconds"),
            ("name=ana&seconds=6e0", "seconds-invalid", "from 2 to 30 seconds"),
            ("name=ana&seconds=", "seconds-invalid", "from 2 to 30 seconds"),
            ("name=ana&format=png", "format-unknown", "mp4 or webp"),
            ("name=ana&format=gif", "format-unknown", "mp4 or webp"),
            ("name=ana&year=0", "year-invalid", "from 1 to 9999"),
            ("name=ana&year=20270", "year-invalid", "from 1 to 9999"),
            ("name=ana&name=eva", "repeated-field", "more than once"),
            ("name=ana&format=mp4&format=webp", "repeated-field", "more than once"),
            ("name=ana&fps=50", "unknown-field", "unknown field 'fps'"),
            ("name=Ana", "name-character", "found 'A' at position 1"),
            ("", "name-missing", "needs name="),
        ]
        before = self.painted()
        for query, code, reason in cases:
            with self.subTest(query=query):
                status, headers, body = self.server.get("/timelapse?" + query)
                self.assertEqual(status, 400)
                self.assertEqual(headers["content-type"], "application/json; charset=utf-8")
                self.assertEqual(json.loads(body)["code"], code)
                self.assertIn(reason, json.loads(body)["error"])
        self.assertEqual(self.painted(), before)


class BusyAndStopping(unittest.TestCase):
    def test_a_full_queue_answers_503_with_retry_after(self):
        # One painting thread and room for one waiting answer; eight distinct
        # pictures, or clips, asked at once overflow it.
        for target, ctype in [("/picture?name=%s&format=bmp", "image/bmp"),
                              ("/timelapse?name=%s&format=webp&seconds=2", "image/webp")]:
            with self.subTest(target=target):
                server = PainterServer(PAINTER, "--jobs", "1", "--queue", "1", "--quiet")
                try:
                    results = [None] * 8

                    def ask(k):
                        results[k] = server.get(target % ("abcdefgh"[k] * 3))

                    threads = [threading.Thread(target=ask, args=(k,)) for k in range(8)]
                    for t in threads:
                        t.start()
                    for t in threads:
                        t.join(300)
                    statuses = sorted(r[0] for r in results)
                    self.assertEqual(set(statuses), {200, 503}, statuses)
                    for status, headers, body in results:
                        if status == 503:
                            self.assertEqual(headers["retry-after"], "1")
                            self.assertIn("busy", json.loads(body)["error"])
                        else:
                            self.assertEqual(headers["content-type"], ctype)
                            self.assertGreater(len(body), 0)
                    self.assertEqual(server.get(target % "ana")[0], 200)
                    self.assertEqual(server.log, [])  # --quiet
                    self.assertEqual(server.leftovers(), [])
                finally:
                    server.stop()

    def test_sigterm_finishes_the_pictures_in_hand(self):
        server = PainterServer(PAINTER, "--jobs", "1")
        try:
            answers = []
            asked = threading.Thread(target=lambda: answers.append(server.get("/picture?name=ana%20novak")))
            asked.start()
            # The picture is being painted once its request is in: wait for the
            # connection to be taken, then stop.
            time.sleep(0.3)
            self.assertEqual(server.terminate(), 0)
            asked.join(60)
            status, headers, body = answers[0]
            self.assertEqual(status, 200)
            self.assertEqual(len(body), int(headers["content-length"]))
            with self.assertRaises(OSError):
                socket.create_connection(("127.0.0.1", server.port), timeout=5).close()
        finally:
            server.stop()


if __name__ == "__main__":
    PAINTER = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
