#!/usr/bin/env python3
"""End to end: the maker's services played by a local HTTP server, and two launches of the real game.

Launch 1 registers the device (no id yet); launch 2 sends the id the service gave, is asked for dialog
advertisements, fetches the cross-promotion offers and picture, shows the popup over the home screen
(screenshot) and closes it with a scripted tap on its close button. The credentials never reach the log.
"""
import argparse
import base64
import http.server
import json
import os
import shutil
import sqlite3
import struct
import subprocess
import sys
import threading
import urllib.parse
import zlib

USER = "maker"
PASSWORD = "pw-e2e-31415"


def png(width, height, rgb):
    raw = b"".join(b"\x00" + bytes(rgb) * width for _ in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


class Maker(http.server.BaseHTTPRequestHandler):
    seen = []
    problems = []
    base = ""

    def log_message(self, *args):
        pass

    def answer(self, status, body, kind="text/plain"):
        data = body if isinstance(body, bytes) else body.encode()
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length).decode()
        path = urllib.parse.urlparse(self.path).path
        Maker.seen.append(("POST", path, body))
        if path != "/quarn/post/post_android.php":
            return self.answer(404, "no")
        expected = "Basic " + base64.b64encode(f"{USER}:{PASSWORD}".encode()).decode()
        if self.headers.get("Authorization") != expected:
            Maker.problems.append("bad authorization header")
            return self.answer(401, "no")
        fields = urllib.parse.parse_qs(body, keep_blank_values=True)
        for name in ("pn", "pv", "ov", "lang", "model", "json"):
            if name not in fields:
                Maker.problems.append("registration body lacks " + name)
        if fields.get("json") != ["1"] or fields.get("lang", [""])[0] not in ("ja", "en"):
            Maker.problems.append("registration body fields wrong: " + body)
        return self.answer(200, json.dumps({"USERID": 4321, "DIALOGAD": 1}), "application/json")

    def do_GET(self):
        parsed = urllib.parse.urlparse(self.path)
        Maker.seen.append(("GET", parsed.path, parsed.query))
        if parsed.path == "/ad/top/banner.php":
            offers = {"App1": {"img": Maker.base + "/pic.png", "URL": "https://offer.example/kyr"}}
            return self.answer(200, json.dumps(offers), "application/json")
        if parsed.path == "/pic.png":
            return self.answer(200, png(300, 200, (40, 160, 230)), "image/png")
        if parsed.path == "/time":
            return self.answer(200, "20250102030405")
        return self.answer(404, "no")


def run(cmd, log):
    with open(log, "w") as out:
        return subprocess.run(cmd, stdout=out, stderr=subprocess.STDOUT, timeout=120).returncode


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--game", required=True)
    p.add_argument("--tool", required=True)
    p.add_argument("--assets", required=True)
    p.add_argument("--work", required=True)
    a = p.parse_args()
    shutil.rmtree(a.work, ignore_errors=True)
    os.makedirs(a.work)
    data = os.path.join(a.work, "data")

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Maker)
    Maker.base = "http://127.0.0.1:%d" % server.server_address[1]
    threading.Thread(target=server.serve_forever, daemon=True).start()

    common = [a.game, "--headless", "--data-dir", data, "--assets", a.assets, "--seed", "7",
              "--set", "registration.host=" + Maker.base, "--set", "registration.user=" + USER,
              "--set", "registration.password=" + PASSWORD, "--set", "ads.host=" + Maker.base]
    failures = []

    # Launch 1: first registration, no id.
    rc = run(common + ["--run-seconds", "2"], os.path.join(a.work, "launch1.log"))
    posts = [s for s in Maker.seen if s[0] == "POST"]
    if rc != 0:
        failures.append("launch 1 exited %d" % rc)
    if len(posts) != 1:
        failures.append("launch 1 sent %d registrations" % len(posts))
    elif "&id=" in posts[0][2]:
        failures.append("launch 1 sent an id: " + posts[0][2])

    # The player has finished the tutorial: the home screen may offer the cross-promotion.
    encrypted = subprocess.run([a.tool, "encrypt", "--", "-1"], capture_output=True, text=True).stdout.strip()
    db = sqlite3.connect(os.path.join(data, "store.sqlite3"))
    db.execute("INSERT INTO kv(key, value) VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET value=excluded.value",
               ("KEY_GAME_TUTORIAL_INDEX", encrypted))
    db.commit()
    db.close()

    script = os.path.join(a.work, "launch2.txt")
    shots = {name: os.path.join(a.work, name) for name in ("popup.png", "closed.png", "after.txt")}
    with open(script, "w") as f:
        f.write("wait 5\n")
        f.write("expect-visible AdsCrossPromotion\n")
        f.write("screenshot %s\n" % shots["popup.png"])
        f.write("tap Ads/btn_ad_cross_promotion_close_off.png\n")
        f.write("wait 1\n")
        f.write("screenshot %s\n" % shots["closed.png"])
        f.write("dump-tree %s\n" % shots["after.txt"])
        f.write("quit\n")
    rc = run(common + ["--script", script], os.path.join(a.work, "launch2.log"))
    if rc != 0:
        failures.append("launch 2 exited %d (see launch2.log)" % rc)
    posts = [s for s in Maker.seen if s[0] == "POST"]
    if len(posts) != 2 or not posts[-1][2].endswith("&id=4321"):
        failures.append("launch 2 did not send the stored id: %r" % (posts[-1][2] if posts else None))
    gets = [s[1] for s in Maker.seen if s[0] == "GET"]
    for path in ("/ad/top/banner.php", "/pic.png"):
        if path not in gets:
            failures.append("launch 2 never asked for " + path)
    for name in ("popup.png", "closed.png"):
        if not os.path.isfile(shots[name]):
            failures.append("no screenshot " + name)
    if os.path.isfile(shots["after.txt"]) and "AdsCrossPromotion" in open(shots["after.txt"]).read():
        failures.append("the popup is still in the tree after its close button")
    if os.path.isfile(shots["popup.png"]) and os.path.isfile(shots["closed.png"]):
        if open(shots["popup.png"], "rb").read() == open(shots["closed.png"], "rb").read():
            failures.append("closing the popup changed nothing on screen")

    for log in ("launch1.log", "launch2.log"):
        text = open(os.path.join(a.work, log), errors="replace").read()
        if PASSWORD in text or base64.b64encode(f"{USER}:{PASSWORD}".encode()).decode() in text:
            failures.append(log + " contains the registration credentials")
        if "Authorization" in text:
            failures.append(log + " mentions the Authorization header")

    failures += Maker.problems
    server.shutdown()
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
