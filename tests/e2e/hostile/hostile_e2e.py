#!/usr/bin/env python3
"""Hostile and unlucky input for the game and kyrcard-tool: each case runs the real binaries and checks that
the bad input is refused or survived with the documented exit code and message, and that nothing on disk is
lost or changed that should not be.

Usage: hostile_e2e.py CASE --game GAME --tool TOOL --assets DIR --work DIR
"""
import argparse
import os
import resource
import shutil
import signal
import stat
import struct
import subprocess
import sys
import time
import zlib

DEEP = "[" * 1000000 + "]" * 1000000


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Context:
    def __init__(self, args):
        self.game = os.path.abspath(args.game)
        self.tool = os.path.abspath(args.tool)
        self.assets = os.path.abspath(args.assets)
        self.work = os.path.abspath(args.work)
        self.address_sanitizer = args.address_sanitizer
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)
        self.config = os.path.join(self.work, "config")
        os.makedirs(self.config)

    def path(self, *parts):
        return os.path.join(self.work, *parts)

    def overlay(self, replaced):
        """An asset folder that links every file of the real pack except the ones given (name -> bytes)."""
        root = self.path("assets")
        for dirpath, dirnames, filenames in os.walk(self.assets):
            rel = os.path.relpath(dirpath, self.assets)
            os.makedirs(os.path.join(root, rel), exist_ok=True)
            for name in filenames:
                rel_name = os.path.normpath(os.path.join(rel, name))
                target = os.path.join(root, rel_name)
                if rel_name in replaced:
                    with open(target, "wb") as out:
                        out.write(replaced[rel_name])
                else:
                    os.symlink(os.path.join(dirpath, name), target)
        return root

    def script(self, text, name="script.txt"):
        path = self.path(name)
        with open(path, "w") as out:
            out.write(text)
        return path

    def run(self, args, limits=None, env_extra=None, timeout=60, binary=None):
        env = dict(os.environ)
        env["XDG_CONFIG_HOME"] = self.config
        env.update(env_extra or {})

        def prepare():
            # A full disk is played by a file size limit; the signal it raises is ignored, as on a full disk
            # a write simply fails.
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            for which, value in (limits or {}).items():
                resource.setrlimit(which, (value, value))

        started = time.monotonic()
        done = subprocess.run([binary or self.game] + args, cwd=self.work, env=env, capture_output=True,
                              timeout=timeout, preexec_fn=prepare)
        self.seconds = time.monotonic() - started
        self.stdout = done.stdout.decode("utf-8", "replace")
        self.stderr = done.stderr.decode("utf-8", "replace")
        self.raw_stderr = done.stderr
        return done.returncode

    def game_run(self, extra, assets=None, **kw):
        base = ["--headless", "--data-dir", self.path("data"), "--assets", assets or self.assets, "--seed", "1"]
        return self.run(base + extra, **kw)

    def expect(self, code, expected, text=None):
        check(code == expected, "exit %s, expected %s\n--- stdout\n%s\n--- stderr\n%s" %
              (code, expected, self.stdout[-3000:], self.stderr[-3000:]))
        if text is not None:
            check(text in self.stderr or text in self.stdout,
                  "the output lacks %r\n--- stdout\n%s\n--- stderr\n%s" % (text, self.stdout[-3000:],
                                                                          self.stderr[-3000:]))


def png_declaring(width, height, idat_bytes):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    idat = b"x\x01" + os.urandom(idat_bytes)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", idat) + chunk(b"IEND", b"")


# --- Crashes ---

def case_data_dir_long_name(c):
    c.expect(c.run(["--headless", "--data-dir", c.path("x" * 300, "data"), "--assets", c.assets]), 2,
             "data directory")


def case_assets_link_loop(c):
    os.symlink("loop-b", c.path("loop-a"))
    os.symlink("loop-a", c.path("loop-b"))
    c.expect(c.run(["--headless", "--data-dir", c.path("data"), "--assets", c.path("loop-a", "x")]), 2,
             "asset pack")


def case_deep_json_game_data(c):
    assets = c.overlay({"data/game_data.json": DEEP.encode()})
    c.expect(c.game_run(["--run-seconds", "1"], assets=assets), 0, "does not parse as a JSON object")


def case_deep_json_strings(c):
    assets = c.overlay({"localized_ja.json": DEEP.encode()})
    c.expect(c.game_run(["--run-seconds", "1"], assets=assets), 0, "does not parse as a JSON object")


def case_deep_json_settings(c):
    os.makedirs(os.path.join(c.config, "kyrcard"))
    with open(os.path.join(c.config, "kyrcard", "settings.json"), "w") as out:
        out.write(DEEP)
    c.expect(c.game_run(["--run-seconds", "1"]), 0, "not a JSON object")


def case_huge_png(c):
    # 40000x40000 declared with enough data behind it to pass for a real picture: refused before any decoder
    # allocates the 6.4 GB it claims (the run has a 4 GB address space).
    assets = c.overlay({"splash.png": png_declaring(40000, 40000, 6_300_000)})
    if c.address_sanitizer:
        # The sanitizer reserves far more address space than any limit allows; its own allocator then plays the
        # limit, failing the run on any allocation above 4 GB.
        options = os.environ.get("ASAN_OPTIONS", "")
        env = {"ASAN_OPTIONS": (options + ":" if options else "") + "max_allocation_size_mb=4096:allocator_may_return_null=0"}
        code = c.game_run(["--run-seconds", "1"], assets=assets, env_extra=env)
    else:
        code = c.game_run(["--run-seconds", "1"], assets=assets, limits={resource.RLIMIT_AS: 4 << 30})
    c.expect(code, 0, "40000x40000 is refused")


def case_script_dev_zero(c):
    c.expect(c.game_run(["--script", "/dev/zero"]), 2, "larger than")


def case_script_too_many_lines(c):
    c.expect(c.game_run(["--script", c.script("# nothing\n" * 200000)]), 2, "more than 100000 lines")


# --- Lost or damaged files ---

FULL_DISK = {resource.RLIMIT_FSIZE: 64}


def case_screenshot_full_disk(c):
    code = c.game_run(["--script", c.script("wait 0.5\nscreenshot shot.png\n")], limits=FULL_DISK)
    c.expect(code, 1, "screenshot")
    check(not os.path.exists(c.path("shot.png")), "a cut screenshot was left behind")


def case_screenshot_option_full_disk(c):
    code = c.game_run(["--run-seconds", "0.5", "--screenshot", c.path("end.png")], limits=FULL_DISK)
    c.expect(code, 1, "could not be written")
    check(not os.path.exists(c.path("end.png")), "a cut screenshot was left behind")


def case_screenshot_dev_full(c):
    c.expect(c.game_run(["--script", c.script("screenshot /dev/full\n")]), 1, "not a regular file")
    check(stat.S_ISCHR(os.stat("/dev/full").st_mode), "/dev/full is no longer a device")


def case_dump_tree_full_disk(c):
    with open(c.path("tree.txt"), "w") as out:
        out.write("old tree")
    code = c.game_run(["--script", c.script("wait 0.5\ndump-tree tree.txt\n")], limits=FULL_DISK)
    c.expect(code, 1, "cannot write")
    with open(c.path("tree.txt")) as kept:
        check(kept.read() == "old tree", "a failed dump-tree changed the existing file")


def case_dump_tree_onto_pipe(c):
    os.mkfifo(c.path("pipe"))
    c.expect(c.game_run(["--script", c.script("dump-tree pipe\n")]), 1, "not a regular file")
    check(stat.S_ISFIFO(os.lstat(c.path("pipe")).st_mode), "the pipe was replaced")


def case_dump_tree_through_link(c):
    os.makedirs(c.path("real"))
    os.symlink("real/tree.txt", c.path("link.txt"))
    c.expect(c.game_run(["--script", c.script("wait 0.5\ndump-tree link.txt\n")]), 0)
    check(os.path.islink(c.path("link.txt")), "the link was replaced by a file")
    with open(c.path("real", "tree.txt")) as tree:
        check("SplashScene" in tree.read(), "the link's target lacks the tree")


def case_screenshot_missing_folder(c):
    c.expect(c.game_run(["--script", c.script("screenshot missing/dir/shot.png\n")]), 1, "does not exist")
    check(not os.path.exists(c.path("missing")), "the missing folder was created")


def make_store(c):
    c.expect(c.game_run(["--run-seconds", "0.5"]), 0)
    store = c.path("data", "store.sqlite3")
    check(os.path.isfile(store), "the game made no store")
    return store


def listing(folder):
    result = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            result[name] = f.read()
    return result


def case_dump_store_damaged(c):
    os.makedirs(c.path("data"))
    with open(c.path("data", "store.sqlite3"), "wb") as out:
        out.write(b"this is no database, only damaged bytes " * 200)
    before = listing(c.path("data"))
    c.expect(c.run(["dump-store", "--data-dir", c.path("data")], binary=c.tool), 1, "damaged")
    check(listing(c.path("data")) == before, "dump-store changed the damaged store's folder")


def case_dump_store_changes_nothing(c):
    make_store(c)
    before = listing(c.path("data"))
    c.expect(c.run(["dump-store", "--data-dir", c.path("data")], binary=c.tool), 0)
    check(listing(c.path("data")) == before, "dump-store changed the store's folder: %s -> %s" %
          (list(before), os.listdir(c.path("data"))))


# --- The tool ---

def simulate_stopped_by(c, signal_number, expected_code):
    process = subprocess.Popen([c.tool, "simulate", "--assets", c.assets, "--seed", "1", "--runs", "100000000"],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=c.work)
    time.sleep(2.0)
    if process.poll() is not None:
        raise Failure("simulate ended early: %s" % process.communicate()[1].decode())
    process.send_signal(signal_number)
    sent = time.monotonic()
    try:
        out, err = process.communicate(timeout=5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.communicate()
        raise Failure("simulate ignored signal %d" % signal_number)
    check(time.monotonic() - sent < 1.5, "simulate took %.1f s to stop" % (time.monotonic() - sent))
    check(process.returncode == expected_code, "exit %s, expected %s" % (process.returncode, expected_code))
    check(b"summary: runs=" in out, "no summary after the signal")


def case_simulate_sigint(c):
    simulate_stopped_by(c, signal.SIGINT, 130)


def case_simulate_sigterm(c):
    simulate_stopped_by(c, signal.SIGTERM, 143)


def case_simulate_deep_json(c):
    assets = c.overlay({"data/game_data.json": DEEP.encode()})
    c.expect(c.run(["simulate", "--assets", assets, "--seed", "1", "--runs", "1"], binary=c.tool), 1, "damaged")


def case_simulate_truncated_data(c):
    with open(os.path.join(c.assets, "data", "game_data.json"), "rb") as f:
        text = f.read()
    assets = c.overlay({"data/game_data.json": text[: len(text) // 2]})
    c.expect(c.run(["simulate", "--assets", assets, "--seed", "1", "--runs", "1"], binary=c.tool), 1, "damaged")


def case_tool_values_out_of_range(c):
    for args, code, text in [
        (["random", "4294967296", "1"], 2, "SEED"),
        (["random", "-2147483649", "1"], 2, "SEED"),
        (["random", "1", "99999999999"], 2, "N must"),
        (["random", "+5", "1"], 2, "SEED"),
        (["random", "1", " 3"], 2, "N must"),
        (["hashid-encode", "salt", "12zz"], 1, "hexadecimal"),
        (["hashid-encode", "salt", ""], 1, "hexadecimal"),
        (["hashid-decode", "salt", "!!!not-an-id"], 1, "not an id"),
    ]:
        c.expect(c.run(args, binary=c.tool), code, text)
    c.expect(c.run(["random", "4294967295", "2"], binary=c.tool), 0)
    c.expect(c.run(["hashid-encode", "salt", "abc123"], binary=c.tool), 0)
    encoded = c.stdout.strip()
    c.expect(c.run(["hashid-decode", "salt", encoded], binary=c.tool), 0)
    check(c.stdout.strip() == "abc123", "the id decodes to %r" % c.stdout)


def case_tool_help(c):
    c.expect(c.run(["--help"], binary=c.tool), 0)
    check("usage:" in c.stdout and "simulate" in c.stdout, "--help printed no usage on stdout: %r" % c.stdout)


# --- Input checked too loosely ---

def case_bad_values(c):
    for args, text in [
        (["--clock", "2024-02-30 10:00:00"], "--clock"),
        (["--clock", "2023-02-29 10:00:00"], "--clock"),
        (["--clock", "99999999999-01-01 00:00:00"], "--clock"),
        (["--frame-size", "+5x+5"], "--frame-size"),
        (["--frame-size", " 5x5"], "--frame-size"),
        (["--script", c.script("tap-at 1e39 5\n", "tap.txt")], "tap-at"),
    ]:
        c.expect(c.game_run(args), 2, text)
    c.expect(c.game_run(["--clock", "2024-02-29 10:00:00", "--run-seconds", "0"]), 0)


def case_script_line_escaped(c):
    c.expect(c.game_run(["--script", c.script("bogus\x1b[2J\x07\n")]), 2, "bogus\\x1b[2J\\x07")
    check(b"\x1b" not in c.raw_stderr and b"\x07" not in c.raw_stderr, "raw control bytes reached stderr")


CASES = {name[5:]: f for name, f in globals().items() if name.startswith("case_")}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES) + ["list"])
    parser.add_argument("--game")
    parser.add_argument("--tool")
    parser.add_argument("--assets")
    parser.add_argument("--work")
    parser.add_argument("--address-sanitizer", action="store_true",
                        help="the binaries are built with AddressSanitizer, which cannot run in a small address space")
    args = parser.parse_args()
    if args.case == "list":
        print(";".join(sorted(CASES)))
        return 0
    context = Context(args)
    try:
        CASES[args.case](context)
    except Failure as failure:
        print("FAILED %s: %s" % (args.case, failure))
        return 1
    print("ok %s" % args.case)
    return 0


if __name__ == "__main__":
    sys.exit(main())
