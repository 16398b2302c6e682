#!/usr/bin/env python3
"""Runs two `kyrcard-tool link` processes against each other over 127.0.0.1 and checks what they print.

Usage: link_test.py SCENARIO TOOL
  exchange       messages of 1, 9 and 45 bytes cross in both directions after the profiles
  silent-friend  one side stops; the other ends the link about 10 seconds later
  usage          bad arguments are refused with exit code 2; a radio that cannot open reports failed 1
"""
import socket
import subprocess
import sys
import threading
import time

PROFILE_A = "12" + "324DA0A3" + "Alice"
PROFILE_B = "157" + "324DA0A3" + "Bob"
SENDS_A = ["a", "abcdefghi", "The quick brown fox jumps over the lazy dog.."]
SENDS_B = ["b", "123456789", "0123456789 0123456789 0123456789 0123456789 "]


def free_ports(count):
    """Ports the system picks for sockets bound to port 0 (released again for the tools to take)."""
    sockets = [socket.socket(socket.AF_INET, socket.SOCK_DGRAM) for _ in range(count)]
    for s in sockets:
        s.bind(("127.0.0.1", 0))
    ports = [s.getsockname()[1] for s in sockets]
    for s in sockets:
        s.close()
    return ports


class Side:
    """One tool process; its stdout lines are collected with the time each arrived."""

    def __init__(self, tool, listen, peer, seed, first, sends, seconds):
        args = [tool, "link", "--listen", "127.0.0.1:%d" % listen, "--peer", "127.0.0.1:%d" % peer,
                "--seed", str(seed), "--first-message", first, "--seconds", str(seconds)]
        for message in sends:
            args += ["--send", message]
        self.process = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.lines = []
        self.lock = threading.Lock()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        self.errors = []
        threading.Thread(target=self._read_errors, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            with self.lock:
                self.lines.append((time.monotonic(), line.rstrip("\n")))

    def _read_errors(self):
        for line in self.process.stderr:
            self.errors.append(line.rstrip("\n"))

    def texts(self):
        with self.lock:
            return [text for _, text in self.lines]

    def time_of(self, text):
        with self.lock:
            for when, line in self.lines:
                if line == text:
                    return when
        return None

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
        self.process.wait(timeout=10)
        self.reader.join(timeout=5)

    def report(self, name):
        return "%s printed:\n  %s\n%s log tail:\n  %s" % (
            name, "\n  ".join(self.texts()), name, "\n  ".join(self.errors[-15:]))


def wait_for(condition, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(0.05)
    return condition()


def fail(message, *sides):
    print("FAIL: " + message)
    for name, side in sides:
        print(side.report(name))
    sys.exit(1)


def expect_link(name, side, friend_profile, friend_sends, own_count):
    lines = side.texts()
    if not lines or lines[0] != "started":
        return "%s did not start first" % name
    if lines.count("connected " + friend_profile) != 1:
        return "%s was not connected once with the friend's profile" % name
    received = [line[len("received "):] for line in lines if line.startswith("received ")]
    if received != friend_sends:
        return "%s received %r, expected %r" % (name, received, friend_sends)
    if lines.count("send-ok") != own_count or "send-fail" in lines:
        return "%s did not have its %d messages acknowledged" % (name, own_count)
    return None


def scenario_exchange(tool):
    port_a, port_b = free_ports(2)
    a = Side(tool, port_a, port_b, 101, PROFILE_A, SENDS_A, 40)
    b = Side(tool, port_b, port_a, 202, PROFILE_B, SENDS_B, 40)
    done = lambda: (expect_link("A", a, PROFILE_B, SENDS_B, 3) is None
                    and expect_link("B", b, PROFILE_A, SENDS_A, 3) is None)
    ok = wait_for(done, 35)
    a.stop()
    b.stop()
    if not ok:
        problem = expect_link("A", a, PROFILE_B, SENDS_B, 3) or expect_link("B", b, PROFILE_A, SENDS_A, 3)
        fail(problem, ("A", a), ("B", b))
    print("PASS: exchange")


def scenario_silent_friend(tool):
    port_a, port_b = free_ports(2)
    a = Side(tool, port_a, port_b, 303, PROFILE_A, [], 40)
    # B links and then goes silent: it exits after 4 seconds without a word.
    b = Side(tool, port_b, port_a, 404, PROFILE_B, [], 4)
    if not wait_for(lambda: ("connected " + PROFILE_B) in a.texts(), 10):
        a.stop()
        b.stop()
        fail("no link", ("A", a), ("B", b))
    b.process.wait(timeout=15)
    gone = time.monotonic()
    if b.process.returncode != 0:
        fail("B exited with %d" % b.process.returncode, ("B", b))
    if not wait_for(lambda: a.process.poll() is not None, 20):
        a.stop()
        fail("A did not end after the friend went silent", ("A", a))
    a.stop()
    ended = a.time_of("disconnected")
    if ended is None or a.texts()[-1] != "disconnected":
        fail("A did not print disconnected last", ("A", a))
    silence = ended - gone
    if not 8.5 <= silence <= 12.5:
        fail("A ended the link %.1f s after the friend went silent" % silence, ("A", a))
    if a.process.returncode != 0:
        fail("A exited with %d" % a.process.returncode, ("A", a))
    print("PASS: silent friend ended the link after %.1f s" % silence)


def scenario_usage(tool):
    cases = [
        ["link"],
        ["link", "--listen", "127.0.0.1:1", "--peer", "127.0.0.1:2"],
        ["link", "--first-message", "x", "--peer", "nowhere"],
        ["link", "--first-message", "x", "--listen", "127.0.0.1:99999"],
        ["link", "--first-message", "x", "--seconds", "-1"],
        ["link", "--first-message", "x", "--seed", "abc"],
        ["link", "--first-message", "x", "--bogus", "1"],
        ["link", "--first-message"],
    ]
    for args in cases:
        result = subprocess.run([tool] + args, capture_output=True, text=True, timeout=10)
        if result.returncode != 2 or result.stdout or not result.stderr:
            print("FAIL: %r gave exit %d, stdout %r, stderr %r" % (args, result.returncode, result.stdout,
                                                                  result.stderr))
            sys.exit(1)
    # A listen address that another socket holds: the radio cannot start.
    holder = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    holder.bind(("127.0.0.1", 0))
    taken = "127.0.0.1:%d" % holder.getsockname()[1]
    result = subprocess.run([tool, "link", "--listen", taken, "--peer", taken, "--first-message", "x"],
                            capture_output=True, text=True, timeout=10)
    holder.close()
    if result.returncode != 1 or result.stdout != "failed 1\n":
        print("FAIL: a taken address gave exit %d, stdout %r" % (result.returncode, result.stdout))
        sys.exit(1)
    print("PASS: usage")


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        sys.exit(2)
    scenarios = {"exchange": scenario_exchange, "silent-friend": scenario_silent_friend, "usage": scenario_usage}
    scenarios[sys.argv[1]](sys.argv[2])


if __name__ == "__main__":
    main()
