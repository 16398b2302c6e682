#!/usr/bin/env python3
"""End to end: the friend battle between two real game processes linked by the desktop radio on 127.0.0.1.

Each process has its own data directory (prepared with kyrcard-tool player: its own name and profile card), its
own script and crossed radio addresses, and runs headless at --pace realtime, since the link's timers are real
seconds. Cases:
  match      both search, link, show each other's profile, play every round to three wins; the winner spins the
             roulette, the loser gets 10 coins; both stores hold each round's result on the cards played.
  flood      the same match while a third process floods both ports with malformed datagrams.
  cancel     one side searches and cancels; the search starts again, hears nobody for 30 s, shows the failure
             dialog, retries and cancels.
  kill       one side is killed in round 1: the other is back on the matching screen with the disconnect
             message within 10 s and a margin.
  radio-off  radio.state off: play shows the power-off message and the play button stays usable.
"""
import argparse
import html
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PLAYERS = {
    # Each its own --seed: the link ids are the generator's first draws, and two processes started in the same
    # second would otherwise draw the same id (then neither side is the host).
    "a": {"name": "アリス", "card": 1, "own": "1,2,3", "seed": "11"},
    "b": {"name": "Bob", "card": 2, "own": "1,2", "seed": "22"},
}
DISCONNECT_TEXT = "フレンドとの接続が切れました。"
POWER_OFF_TEXT = "Bluetoothがオフになっています"


def fail(why):
    print("FAIL: " + why)
    sys.exit(1)


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Side:
    def __init__(self, args, key, work, profile=None, data=None):
        """One side's player: prepared with kyrcard-tool from PLAYERS[key], or (profile and data given) a player
        who already plays in the data directory DATA, with the name, profile card and seed of PROFILE."""
        self.args, self.key = args, key
        self.profile = profile or PLAYERS[key]
        self.dir = os.path.join(work, key)
        os.makedirs(self.dir)
        if data:
            self.data = data
        else:
            self.data = os.path.join(self.dir, "data")
            p = self.profile
            # Today's login bonus already given: no login bonus popup covers the home screen's footer.
            self.tool("player", "--coins", "300", "--tutorial", "done", "--seen",
                      "news,review,special-card,help-pages", "--login-count", "1", "--last-login",
                      time.strftime("%Y-%m-%d"), "--own", p["own"], "--name", p["name"], "--profile-card",
                      str(p["card"]))
        self.coins_before = self.coins()
        self.proc = None
        self.out = ""

    def tool(self, *words):
        assets = ["--assets", self.args.assets] if words[0] == "player" else []
        r = subprocess.run([self.args.tool, words[0], "--data-dir", self.data] + assets + list(words[1:]),
                           capture_output=True, text=True)
        if r.returncode != 0:
            fail(f"kyrcard-tool {' '.join(words)}: {r.stderr}")
        return r.stdout

    def store(self):
        values = {}
        for line in self.tool("dump-store").splitlines():
            if "\t" in line:
                k, v = line.split("\t", 1)
                values[k] = v
        return values

    def coins(self):
        for k, v in self.store().items():
            if "COIN" in k and re.fullmatch(r"-?\d+", v):
                return int(v)
        return None

    def start(self, script_text, listen, peer, extra=(), script_name="script.txt"):
        self.script_text, self.script_name = script_text, script_name
        script = os.path.join(self.dir, "script.txt")
        with open(script, "w") as f:
            f.write(script_text)
        cmd = [self.args.game, "--headless", "--data-dir", self.data, "--assets", self.args.assets, "--pace",
               "realtime", "--seed", self.profile["seed"], "--radio-listen", f"127.0.0.1:{listen}", "--radio-peer", f"127.0.0.1:{peer}",
               "--script", script] + list(extra)
        self.proc = subprocess.Popen(cmd, cwd=self.dir, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                     errors="replace")
        self.lines = []
        self.reader = threading.Thread(target=self.read, daemon=True)
        self.reader.start()

    def read(self):
        for line in self.proc.stdout:
            self.lines.append((time.monotonic(), line.rstrip("\n")))

    def wait(self, timeout):
        try:
            code = self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            code = "timeout"
        self.reader.join(5)
        self.out = "\n".join(line for _, line in self.lines)
        return code

    def first_line_time(self, pattern):
        for t, line in self.lines:
            if re.search(pattern, line):
                return t
        return None

    def read_file(self, name):
        with open(os.path.join(self.dir, name), encoding="utf-8", errors="replace") as f:
            return f.read()

    def card_record(self, card):
        fields = self.store().get(f"KEY_GAME_CARD_DATA_{card}", "").split(";")
        if len(fields) != 6:
            return None
        return [[int(x) for x in fields[i].split(",")] for i in (3, 4, 5)]


def side_script(key, card_slot, result_wait):
    with open(os.path.join(HERE, "match_side.txt")) as f:
        text = f.read()
    return text.replace("@SIDE@", key).replace("@CARD@", str(card_slot)).replace("@RESULT_WAIT@", result_wait)


def script_pictures(script_text, where):
    """The pictures a script takes, in its order: (line number, picture, location, the steps since the last one
    escaped for HTML), as the gallery index lists them."""
    found, steps = [], []
    for number, raw in enumerate(script_text.splitlines(), 1):
        line = raw.strip()
        if not line:
            continue
        steps.append(html.escape(line, quote=False))
        m = re.fullmatch(r'screenshot\s+"?([A-Za-z0-9_.-]+)\.png"?', line)
        if m:
            found.append((number, m.group(1), f"{where}:{number}", "\n".join(steps) + "\n"))
            steps = []
    return found


def file_pictures(args, sides):
    """Copies the sides' pictures into the gallery and lists them in its index (entries/ORDER-NAME-NNN.txt, read
    by GalleryIndex.cmake): both sides' pictures of each step one after the other, in the order of play."""
    if not args.gallery:
        return
    os.makedirs(os.path.join(args.gallery, "entries"), exist_ok=True)
    taken = []
    for side in sides:
        where = f"{side.script_name} (side {side.key})"
        for number, picture, location, steps in script_pictures(side.script_text, where):
            source = os.path.join(side.dir, picture + ".png")
            if os.path.exists(source):
                taken.append((number, side.key, picture, location, steps, source))
    name = "friend_" + args.case
    for index, (_, _, picture, location, steps, source) in enumerate(sorted(taken), 1):
        shutil.copy(source, os.path.join(args.gallery, picture + ".png"))
        if args.gallery_order:
            entry = os.path.join(args.gallery, "entries", f"{args.gallery_order}-{name}-{index:03d}.txt")
            with open(entry, "w", encoding="utf-8") as f:
                f.write(f"{picture}\ne2e.{name}\n{location}\n{steps}")


def rounds_of(side):
    """The rounds a side logged: (round, own card, friend card, won)."""
    found = []
    for m in re.finditer(r"BattleFriendScene: round (\d+) result: own card (\d+), friend card (\d+), (won|lost)",
                         side.out):
        found.append((int(m.group(1)), int(m.group(2)), int(m.group(3)), m.group(4) == "won"))
    return found


def check_match(a, b):
    for s, other in ((a, b), (b, a)):
        # Each shows the other's name and card exactly as sent.
        p = other.profile
        if f"friend found: card {p['card']}, name {p['name']}," not in s.out:
            fail(f"side {s.key} did not log the friend's profile {p}:\n{s.out[-3000:]}")
        tree = s.read_file(f"success_{s.key}.txt")
        if f"Game/game/card/sticker/s_{p['card']:03d}.png" not in tree:
            fail(f"side {s.key} does not show the friend's sticker {p['card']}")
    hosts = [s for s in (a, b) if re.search(r"round 1 starts \(host side\)", s.out)]
    if len(hosts) != 1:
        fail("exactly one side must be the host")
    ra, rb = rounds_of(a), rounds_of(b)
    if not ra or len(ra) != len(rb):
        fail(f"the two sides saw different rounds: {ra} / {rb}")
    for x, y in zip(ra, rb):
        if x[0] != y[0] or x[1] != y[2] or x[2] != y[1] or x[3] == y[3]:
            fail(f"the sides disagree on a round: {x} / {y}")
    wins_a = sum(1 for r in ra if r[3])
    wins_b = len(ra) - wins_a
    if max(wins_a, wins_b) != 3 or not 3 <= len(ra) <= 5:
        fail(f"a match ends at three round wins: {ra}")
    winner, loser = (a, b) if wins_a == 3 else (b, a)
    # The cards played hold the results against each other in both stores.
    for s, rounds in ((a, ra), (b, rb)):
        for _, own, friend, won in rounds:
            record = s.card_record(own)
            if not record:
                fail(f"side {s.key}: no record of card {own}")
            flag = record[1] if won else record[2]
            if flag[friend - 1] != 1:
                fail(f"side {s.key}: card {own} does not record its {'win' if won else 'loss'} against {friend}")
    if loser.coins() != loser.coins_before + 10:
        fail(f"the loser has {loser.coins()} coins, {loser.coins_before} before")
    stop = re.search(r"stopped with path cell (\d+) lit", winner.out)
    prize = re.search(r"prize of path cell (\d+): (coins|card packs) (\d+)", winner.out)
    if not stop or not prize:
        fail(f"the winner did not spin the roulette:\n{winner.out[-3000:]}")
    if int(prize.group(1)) != (int(stop.group(1)) + 4) % 8:
        fail(f"the light rests at {prize.group(1)}, not four steps after {stop.group(1)}")
    gained = winner.coins() - winner.coins_before
    expected = int(prize.group(3)) if prize.group(2) == "coins" else None
    if expected is not None and gained != expected:
        fail(f"the winner gained {gained} coins for a prize of {expected}")
    if expected is None and "won card" not in winner.out:
        fail("a card pack prize added no cards")
    for s in (a, b):
        if "FriendScene" not in s.read_file(f"after_{s.key}.txt"):
            fail(f"side {s.key} is not back on the matching screen")
    print(f"match: {len(ra)} rounds, side {winner.key} won; prize {prize.group(2)} {prize.group(3)}")


def flood(ports, stop):
    junk = [b"x" * 36, b"A4DC" + b"9" * 32, b"A4DC0001-0000-1000-8000-00000000000Z", b"\xff" * 36, b"A4DC", b"",
            b"A4DC1234-5678-1999-8991-109FFFFFFFFF", b"A4DC" + b"-" * 200]
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        i = 0
        while not stop.is_set():
            for port in ports:
                s.sendto(junk[i % len(junk)], ("127.0.0.1", port))
            i += 1
            time.sleep(0.002)


def run_match(args, work, with_flood):
    a, b = Side(args, "a", work), Side(args, "b", work)
    pa, pb = free_port(), free_port()
    stop = threading.Event()
    if with_flood:
        threading.Thread(target=flood, args=([pa, pb], stop), daemon=True).start()
    a.start(side_script("a", 1, "2.2"), pa, pb, script_name="match_side.txt")
    b.start(side_script("b", 2, "0"), pb, pa, script_name="match_side.txt")
    ca, cb = a.wait(args.timeout), b.wait(args.timeout)
    stop.set()
    # The flooded match shows the same screens under the same names: the gallery keeps the plain match's.
    if not with_flood:
        file_pictures(args, [a, b])
    if ca != 0 or cb != 0:
        fail(f"exit codes {ca} / {cb}\n--- a\n{a.out[-4000:]}\n--- b\n{b.out[-4000:]}")
    check_match(a, b)
    if with_flood and "dropped a malformed frame" not in a.out + b.out:
        fail("the flood never reached the link")


def run_kill(args, work):
    a, b = Side(args, "a", work), Side(args, "b", work)
    pa, pb = free_port(), free_port()
    head = side_script("a", 1, "0").split("# Round 1")[0]
    survivor = head + 'wait-for txt_round1.png 60\nwait-for FriendScene 40\nwait 0.5\ndump-tree back_a.txt\n' \
                      'screenshot friend_link_lost_a.png\nquit\n'
    victim = side_script("b", 1, "0").split("# Round 1")[0] + "wait-for txt_round1.png 60\nwait 100\n"
    a.start(survivor, pa, pb)
    b.start(victim, pb, pa)
    while b.first_line_time(r"round 1 starts") is None:
        if b.proc.poll() is not None or a.proc.poll() is not None:
            fail("a side ended before round 1:\n" + "\n".join(l for _, l in a.lines[-40:]))
        time.sleep(0.05)
    time.sleep(3)
    killed_at = time.monotonic()
    b.proc.send_signal(signal.SIGKILL)
    b.wait(10)
    code = a.wait(args.timeout)
    file_pictures(args, [a])
    if code != 0:
        fail(f"the survivor exited with {code}:\n{a.out[-4000:]}")
    lost_at = a.first_line_time(r"the link was lost")
    if lost_at is None or lost_at - killed_at > 10 + 3:
        fail(f"the link loss was noticed {None if lost_at is None else lost_at - killed_at} s after the kill")
    tree = a.read_file("back_a.txt")
    if DISCONNECT_TEXT not in tree or "FriendScene" not in tree:
        fail("the survivor is not on the matching screen with the disconnect message:\n" + tree[-2000:])
    print(f"kill: link loss noticed {lost_at - killed_at:.1f} s after the kill")


def run_cancel(args, work):
    a = Side(args, "a", work)
    pa, pb = free_port(), free_port()
    script = """wait-for TitleScene 10
tap multiBtn
wait-for FriendScene 5
wait 0.5
tap playBtn
wait 1
expect-visible matchNode
tap matchCancelBtn
wait 0.5
expect-visible playBtn
tap playBtn
wait-for matchFailNode 40
screenshot friend_matching_failed_a.png
tap retryBtn
wait 1
expect-visible matchNode
tap matchCancelBtn
wait 0.5
expect-visible playBtn
dump-tree cancel_a.txt
quit
"""
    a.start(script, pa, pb)
    code = a.wait(args.timeout)
    file_pictures(args, [a])
    if code != 0:
        fail(f"exit {code}:\n{a.out[-4000:]}")
    if "FriendScene" not in a.read_file("cancel_a.txt"):
        fail("not on the matching screen after the cancel")
    print("cancel: searched, cancelled, timed out, retried and cancelled")


def run_radio_off(args, work):
    a = Side(args, "a", work)
    pa, pb = free_port(), free_port()
    script = """wait-for TitleScene 10
tap multiBtn
wait-for FriendScene 5
wait 0.5
tap playBtn
wait 0.5
expect-visible playBtn
tap playBtn
wait 0.5
screenshot friend_radio_off_a.png
dump-tree off_a.txt
quit
"""
    a.start(script, pa, pb, ["--set", "radio.state=off"])
    code = a.wait(args.timeout)
    file_pictures(args, [a])
    if code != 0:
        fail(f"exit {code}:\n{a.out[-4000:]}")
    tree = a.read_file("off_a.txt")
    if tree.count(POWER_OFF_TEXT) != 2 or '"matchNode"' in tree:
        fail("play did not show the power-off message twice:\n" + tree[-2000:])
    print("radio-off: the power-off message on each tap, the play button usable")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", required=True)
    ap.add_argument("--tool", required=True)
    ap.add_argument("--assets", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--gallery", default="")
    ap.add_argument("--gallery-order", default="", help="the three-digit place of this test in the gallery index")
    ap.add_argument("--case", required=True, choices=["match", "flood", "cancel", "kill", "radio-off"])
    ap.add_argument("--timeout", type=float, default=270)
    args = ap.parse_args()
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    if args.case in ("match", "flood"):
        run_match(args, args.work, args.case == "flood")
    elif args.case == "kill":
        run_kill(args, args.work)
    elif args.case == "cancel":
        run_cancel(args, args.work)
    else:
        run_radio_off(args, args.work)


if __name__ == "__main__":
    main()
