#!/usr/bin/env python3
"""Endurance: one long session on the real binary (headless, virtual clock) checked for leaks and hitches.

The session goes round the game's screens: home, a menu screen (friend battle, album, shop; some visits go on to
a second one by the footer, some press the back key, some shop visits buy a pack) and back home, then a tower run
(card chosen, loading screen, one fight, then the run given up or lost, the card packs opened) and back home again,
until it has made the screen changes and runs asked for. The game writes its figures (--set debug.stats=FILE):
a line a frame with its wall and CPU time and what it held (a scene change, a screenshot or stats snapshot, a store
write), and a snapshot at every return home. Checks:
  - every return home has the live node count and the texture cache's keys of the first return;
  - the resident memory at the end is within 5 % of that after the first ten screen changes (its anonymous part:
    the file-backed pages are the kernel's to drop and reload);
  - the 99th percentile of the steady frames' main-thread CPU time (frames without a scene change, capture or store
    write) stays under three times their median.
The figures are printed either way.
"""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import threading

DAY = "2026-03-10"
# Cards the player owns; runs choose among the first ones in turn.
OWNED = list(range(1, 21))
RUN_CARDS = OWNED[:5]
MENU_SCREENS = [("multiBtn", "FriendScene"), ("albumBtn", "AlbumScene"), ("shopBtn", "ShopScene")]
# A settled screen: entry motions and fades over.
SETTLE = 1.0
RSS_TOLERANCE = 0.05
HITCH_LIMIT = 3.0
# A shop visit buys a pack every so many visits (the player's coins last the session).
BUY_EVERY = 4


class Session:
    """The script of the session, with the count of screen changes made so far."""

    def __init__(self):
        self.lines = []
        self.changes = 0
        self.runs = 0
        self.shop_visits = 0

    def add(self, *lines):
        self.lines.extend(lines)

    def home_reached(self):
        self.add("wait-for TitleScene 6", f"wait {SETTLE}", f"stats home:{self.changes}:{self.runs}")

    def menu_trip(self, first, second, back_key):
        """home -> first [-> second] -> home, each by the footer."""
        for index, (button, scene) in enumerate([first] + ([second] if second else [])):
            self.add(f"tap {button}", f"wait-for {scene} 4", "wait 0.6")
            self.changes += 1
            self.visit(scene)
            if back_key and index == 0:
                # The back key changes nothing on a menu screen.
                self.add("key back", "wait 0.3", f"expect-scene {scene}")
        self.add("tap homeBtn")
        self.changes += 1
        self.home_reached()

    def visit(self, scene):
        if scene == "AlbumScene":
            self.add("drag 320 400 320 900 0.3", "wait 0.8", "tap-if sortBtn1", "wait 0.4", "tap-if sortBtn0",
                     "wait 0.4")
        elif scene == "ShopScene":
            self.shop_visits += 1
            if self.shop_visits % BUY_EVERY == 0:
                self.add("tap buyOnePackBtn", "wait 1", "tap packBtn", "wait 1", "tap skipBtn", "wait 1",
                         "tap backBtn", "wait 1")
        else:
            self.add("wait 0.5")

    def run(self, card):
        """home -> loading -> battle -> home: one fight, then the run given up (or lost and ended)."""
        self.add("tap playBtn", "wait 0.8", f"tap c_{card:03d}.png", "wait 0.5", "tap confirmBtn",
                 "wait-for LoadingScene 4", "wait 4.5", "tap startBtn", "wait-for BattleScene 4", "wait 3.9",
                 "tap slotBtn0", "wait 0.5", "tap battleBtn", "wait-for battleWinBtn|battleLoseBtn 12", "wait 0.5",
                 "tap-if battleWinBtn", "tap-if battleLoseBtn", "wait 3.6",
                 # Lost: the continue offer is declined and the run ends. Won: the next floor is given up.
                 "tap-if closeBtn", "wait 0.8", "tap-if giveUpBtn", "wait 0.6", "tap-if giveUpConfirmBtn",
                 "wait 1.0",
                 # Packs won: the end panel's draw button (a lost run), the pack opened, skipped and closed.
                 "tap-if drawCardBtn", "wait 1.0", "tap-if packBtn", "wait 1.0", "tap-if skipBtn", "wait 1.0",
                 "tap-if backBtn", "wait 1.0", "tap-if homeBtn")
        self.changes += 2
        self.runs += 1
        self.home_reached()


def build_script(changes, runs):
    s = Session()
    s.add("wait-for TitleScene 8", "wait 1.5")
    trip = 0
    # Each run is two changes (there and back); the rest are menu trips of two or three changes.
    menu_changes = max(0, changes - 2 * runs)
    while s.changes < changes or s.runs < runs:
        left = menu_changes - (s.changes - 2 * s.runs)
        if left >= 2:
            first = MENU_SCREENS[trip % 3]
            second = MENU_SCREENS[(trip + 1) % 3] if left >= 3 and trip % 4 == 3 else None
            s.menu_trip(first, second, back_key=trip % 5 == 1)
            trip += 1
        if s.runs < runs:
            s.run(RUN_CARDS[s.runs % len(RUN_CARDS)])
        elif left < 2 and s.changes < changes:
            # An odd change left over: one more trip.
            s.menu_trip(MENU_SCREENS[trip % 3], None, back_key=False)
            trip += 1
    s.add("quit")
    return "\n".join(s.lines) + "\n"


def fail(why):
    print("FAIL: " + why)
    sys.exit(1)


def percentile(values, fraction):
    ordered = sorted(values)
    if not ordered:
        return 0.0
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


def parse_stats(path):
    frames, snapshots, summary = [], [], {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split()
            if not words:
                continue
            if words[0] == "frame":
                # wall, process CPU, main-thread CPU, main-thread user CPU (us), flags, scene
                frames.append((int(words[2]), int(words[3]), int(words[4]), int(words[5]), words[6], words[7]))
            elif words[0] == "snapshot":
                fields = dict(w.split("=", 1) for w in words[2:])
                fields["label"] = words[1]
                snapshots.append(fields)
            elif words[0] == "summary":
                summary = dict(w.split("=", 1) for w in words[1:])
    return frames, snapshots, summary


def mib(value):
    return f"{int(value) / (1 << 20):.1f} MiB"


def check(frames, snapshots, summary):
    homes = [s for s in snapshots if s["label"].startswith("home:")]
    if len(homes) < 2:
        fail(f"only {len(homes)} returns home were recorded")
    problems = []
    first = homes[0]
    first_keys = first["keys"]
    for h in homes[1:]:
        if h["nodes"] != first["nodes"]:
            problems.append(f"return home {h['label']}: {h['nodes']} live nodes, the first return had {first['nodes']}")
        if h["keys"] != first_keys:
            old, new = set(first_keys.split("|")), set(h["keys"].split("|"))
            problems.append(f"return home {h['label']}: textures added {sorted(new - old)}, gone {sorted(old - new)}")
    node_counts = sorted({int(h["nodes"]) for h in homes})
    print(f"returns home: {len(homes)}; live nodes {node_counts}; cached textures {first['textures']} "
          f"({mib(first['texture_bytes'])}), {len({h['keys'] for h in homes})} distinct key set(s)")

    base = next((h for h in homes if int(h["label"].split(":")[1]) >= 10), None)
    last = homes[-1]
    if base is None:
        fail("no return home after ten screen changes")
    # The check reads the anonymous resident memory (heap, textures, buffers: what a leak grows). The file-backed
    # pages (the code of the game, the GL driver and the libraries, the mapped fonts) are the kernel's to drop and
    # read again: on a machine short of memory they come and go with the other processes. Both are printed.
    growth = int(last["anon"]) / int(base["anon"]) - 1
    total_growth = int(last["rss"]) / int(base["rss"]) - 1
    print(f"resident memory after {base['label'].split(':')[1]} changes: {mib(base['rss'])} (anonymous "
          f"{mib(base['anon'])}, file-backed {mib(base['file'])}); at the end: {mib(last['rss'])} ({total_growth * 100:+.2f} %; "
          f"anonymous {mib(last['anon'])}, {growth * 100:+.2f} %; file-backed {mib(last['file'])}); "
          f"peak {mib(summary.get('peak_rss', 0))}")
    if abs(growth) > RSS_TOLERANCE:
        problems.append(f"anonymous resident memory moved {growth * 100:+.2f} % (limit {RSS_TOLERANCE * 100:.0f} %)")

    # Steady frames: those that drew a picture (a frame whose picture is the one on screen is skipped and costs a few
    # microseconds) with no scene change, capture or store write in them. The hitch check reads the main thread's CPU
    # time (the kernel's exact run time of the thread): the frame's own work (updates, actions, layout, decoding, label
    # painting, the GL calls), whatever else the machine runs. Its split into user and system time is not exact: a
    # kernel that accounts CPU time by timer ticks (250 a second here) splits each thread's run time in the ratio of
    # the ticks that found it in either mode, so a frame of a millisecond reads as 0, half or all of it in user mode;
    # that figure is printed beside it, with the wall time (which also holds the software rasteriser's threads and
    # the waits for a shared machine's other processes).
    steady = [f for f in frames if "d" in f[4] and not any(c in f[4] for c in "csw")]
    undrawn = sum(1 for f in frames if "d" not in f[4] and not any(c in f[4] for c in "csw"))
    if not steady:
        fail("no steady frame was recorded")
    figures = {}
    for name, column in (("user", 3), ("main", 2), ("wall", 0), ("cpu", 1)):
        values = [f[column] for f in steady]
        figures[name] = (percentile(values, 0.5), percentile(values, 0.99))
    main50, main99 = figures["main"]
    print(f"frames: {len(frames)}; steady drawn {len(steady)}, unchanged and not drawn {undrawn}; "
          f"main thread CPU p50 {main50} us p99 {main99} us ({main99 / max(main50, 1):.2f}x); "
          f"main thread user CPU (tick-split) p50 {figures['user'][0]} us p99 {figures['user'][1]} us; "
          f"wall p50 {figures['wall'][0]} us p99 {figures['wall'][1]} us; "
          f"process CPU p50 {figures['cpu'][0]} us p99 {figures['cpu'][1]} us")
    by_scene = {}
    for f in steady:
        by_scene.setdefault(f[5], []).append(f[2])
    print("  main thread CPU by scene: " + "; ".join(
        f"{scene} {len(v)} frames p50 {percentile(v, 0.5)} us p99 {percentile(v, 0.99)} us"
        for scene, v in sorted(by_scene.items())))
    slow = [f for f in steady if f[2] >= HITCH_LIMIT * main50]
    tail = {}
    for f in slow:
        key = f"{f[5]}{' with a texture upload' if 'u' in f[4] else ''}"
        tail[key] = tail.get(key, 0) + 1
    print(f"  frames at {HITCH_LIMIT} x the median or more: {len(slow)} ({len(slow) / len(steady) * 100:.2f} %): " +
          ", ".join(f"{k} {v}" for k, v in sorted(tail.items(), key=lambda kv: -kv[1])))
    if main99 >= HITCH_LIMIT * main50:
        problems.append(f"steady frames: p99 {main99} us is not under {HITCH_LIMIT} x the median {main50} us")
    for p in problems[:20]:
        print("  " + p)
    if problems:
        fail(f"{len(problems)} problem(s)")
    print("PASS")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game")
    ap.add_argument("--tool")
    ap.add_argument("--assets")
    ap.add_argument("--work")
    ap.add_argument("--changes", type=int, default=200)
    ap.add_argument("--runs", type=int, default=50)
    ap.add_argument("--seed", default="1")
    ap.add_argument("--timeout", type=int, default=3000)
    ap.add_argument("--check-only", metavar="STATS", help="check a stats file of an earlier session")
    args = ap.parse_args()
    if args.check_only:
        check(*parse_stats(args.check_only))
        return

    shutil.rmtree(args.work, ignore_errors=True)
    data = os.path.join(args.work, "data")
    os.makedirs(data)
    r = subprocess.run([args.tool, "player", "--data-dir", data, "--assets", args.assets, "--coins", "5000",
                        "--tutorial", "done", "--seen", "news,review,special-card,help-pages", "--login-count", "1",
                        "--last-login", DAY, "--own", ",".join(map(str, OWNED))], capture_output=True, text=True)
    if r.returncode != 0:
        fail("kyrcard-tool player: " + r.stderr)
    script = os.path.join(args.work, "session.txt")
    with open(script, "w", encoding="utf-8") as f:
        f.write(build_script(args.changes, args.runs))
    stats = os.path.join(args.work, "stats.txt")
    log = os.path.join(args.work, "game.log")
    with open(log, "wb") as out:
        proc = subprocess.Popen([args.game, "--headless", "--data-dir", data, "--assets", args.assets, "--seed",
                                 args.seed, "--clock", f"{DAY} 10:00:00", "--script", script, "--set",
                                 f"debug.stats={stats}",
                                 # Every frame drawn as in a window: the session measures what a player's frames cost.
                                 "--set", "host.draw=all"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)

        def keep_log():
            # The game's log is kept small: only its start and tail matter when something fails.
            written = 0
            for chunk in iter(lambda: proc.stdout.read(65536), b""):
                if written < (4 << 20):
                    out.write(chunk)
                    written += len(chunk)

        def stop(signum, frame):
            # A test runner that gives up on the session ends the game with it.
            proc.kill()
            sys.exit(128 + signum)

        signal.signal(signal.SIGTERM, stop)
        signal.signal(signal.SIGINT, stop)
        reader = threading.Thread(target=keep_log, daemon=True)
        reader.start()
        try:
            code = proc.wait(timeout=args.timeout)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
            fail(f"the session did not end within {args.timeout} s")
        reader.join(timeout=10)
    if code != 0:
        with open(log, "rb") as f:
            tail = f.read()[-3000:].decode("utf-8", "replace")
        fail(f"the session exited {code}:\n{tail}")
    check(*parse_stats(stats))


if __name__ == "__main__":
    main()
