#!/usr/bin/env python3
"""End to end: what a new player does in the first two days, on the real binary, one data directory, a chain of
launches on the virtual clock, then a friend match against a second process in real time.

Day 1: the first launch and the whole first-run tutorial (day1_tutorial.txt), then three runs, each its own launch
later that day (the review prompt after the second, the third past the first boss floor, then the achievements, the
shop, the album, the profile editor and the settings with both volumes dragged to nothing). Day 2: the login bonus
and the settings after the restart (day2.txt). Then a friend match: the played-through player against a prepared
one, both at --pace realtime (the match of tests/e2e/friend, with its checks).

Every picture goes into the gallery with an index entry in play order, and each picture's screen at rest goes
through the layout check (the friend match's of both sides too). --frame-size WxH (with the game arguments of that
size, each --size-arg) plays the same days and the same match at another size of the gallery's sweep: the same
checks, the pictures into GALLERY/WxH/ under the same names, without index entries (the index links them). The seeds are the ones the real binary plays each script with (the loading screen and
the card parade draw from the generator, so only a run of the binary finds them).

--damaged plays the same days with the store damaged between them: a stored value cut short after the tutorial
(the day's runs still play; the value reads as damaged and is said so once), the database file truncated before
day 2 and a foreign file in its place before the next launch (each start moves it aside, says so once and starts
afresh as a new player). No friend match, no gallery.
"""
import argparse
import os
import re
import shutil
import socket
import sqlite3
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "friend"))
import friend_e2e  # noqa: E402  (the two-process match: its sides, script and checks)

DAY1, DAY2 = "2026-03-10", "2026-03-11"
# Each launch: its script, the seed it plays with, the virtual clock it starts at.
LAUNCHES = [
    ("day1_tutorial.txt", 1, f"{DAY1} 10:00:00"),
    ("day1_run1.txt", 2, f"{DAY1} 11:00:00"),
    ("day1_run2.txt", 2, f"{DAY1} 12:00:00"),
    ("day1_run3.txt", 5, f"{DAY1} 13:00:00"),
    ("day2.txt", 1, f"{DAY2} 10:00:00"),
]
FRIEND_CLOCK = f"{DAY2} 12:00:00"
# The played-through player as the friend match sees them: the name typed in the profile editor, the starter card.
PLAYER = {"name": "ユウキ", "card": 1, "seed": "11"}
# What the tree dumps must hold (file, text) and must not (file, text).
CONTAINS = [
    ("playthrough_tutorial_end_tree.txt", '"homeBtn"'),
    ("playthrough_step3_tree.txt", '"tutorialHole"'),
    ("playthrough_tutorial_done_tree.txt", "TitleScene"),
    ("playthrough_day1_home_tree.txt", '"playBtn"'),
    ("playthrough_run1_end_tree.txt", '"endGameNode"'),
    ("playthrough_review_tree.txt", "UIPopupReviewPage"),
    ("playthrough_achievements_tree.txt", "UIPopupAchievementPage"),
    ("playthrough_achievement_reward_tree.txt", "UIPopupRewardPage"),
    ("playthrough_profile_saved_tree.txt", 'text="ユウキ"'),
    ("playthrough_day2_bonus_tree.txt", "UIPopupLoginBonusPage"),
]
LACKS = [
    ("playthrough_tutorial_done_tree.txt", '"tutorialDialog"'),
    ("playthrough_run2_no_second_continue_tree.txt", '"continueBtn"'),
]
# Both volume labels read 0 after the drags and after the restart.
VOLUME_TREES = ["playthrough_settings_zero_tree.txt", "playthrough_day2_settings_tree.txt"]
# What the store holds at the end of day 2.
STORE = {
    "KEY_GAME_TUTORIAL_INDEX": "-1",
    "KEY_GAME_PROFILE_NAME": "ユウキ",
    "KEY_AUDIO_BGM_VOLUME": "0",
    "KEY_AUDIO_SFX_VOLUME": "0",
    "KEY_GAME_PLAY_COUNT": "4",
    "KEY_GAME_LOGIN_COUNT": "2",
    "KEY_GAME_LOGIN_LAST_DATE": "2026/03/11",
    "KEY_GAME_IS_REVIEW": "1",
}
SCREENSHOT = re.compile(r'^\s*screenshot\s+"?([A-Za-z0-9_.-]+)\.png"?\s*$')
MOVED_ASIDE = re.compile(r"Store: (\S+) could not be read; moved aside to (\S+) and starting afresh")
CUT_COINS = re.compile(r"stored value of KEY_GAME_COIN does not decrypt|stored coins")


def fail(why):
    print("FAIL: " + why)
    sys.exit(1)


def with_layout_dumps(source):
    """The script with a tree dump of every picture's screen, taken at the same moment: NAME.layout.txt after each
    `screenshot NAME.png`."""
    lines = []
    for line in source.splitlines():
        lines.append(line)
        m = SCREENSHOT.match(line)
        if m:
            lines.append(f"dump-tree {m.group(1)}.layout.txt")
    return "\n".join(lines) + "\n"


class Playthrough:
    def __init__(self, args):
        self.args = args
        self.work = os.path.abspath(args.work)
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)
        self.data = os.path.join(self.work, "data")
        self.pictures = []  # (picture, location, steps) in play order

    def size_args(self):
        """The game arguments of the frame size played (none at the normal size)."""
        if not self.args.frame_size:
            return []
        return ["--frame-size", self.args.frame_size] + self.args.size_arg

    def game(self, script, seed, clock, extra=(), log_name=None):
        """One launch of the game on the play-through's data directory; returns its log."""
        cmd = [self.args.game, "--headless", "--set", "host.draw=captures", "--data-dir", self.data, "--assets",
               self.args.assets, "--seed", str(seed), "--clock", clock, "--script", script] + list(extra)
        cmd += self.size_args()
        r = subprocess.run(cmd, cwd=self.work, capture_output=True, text=True, errors="replace", timeout=240)
        log = r.stdout + r.stderr
        with open(os.path.join(self.work, (log_name or os.path.basename(script)) + ".log"), "w") as f:
            f.write(log[-200000:])
        if r.returncode != 0:
            fail(f"{' '.join(cmd)}\nexited with {r.returncode}:\n{log[-4000:]}")
        return log

    def play(self, name, seed, clock, extra=()):
        """Plays one script with a tree dump of every picture's screen at rest, and notes its pictures."""
        with open(os.path.join(HERE, name), encoding="utf-8") as f:
            source = f.read()
        for _, picture, location, steps in friend_e2e.script_pictures(source, name):
            self.pictures.append((picture, location, steps))
        script = os.path.join(self.work, "layout_" + name)
        with open(script, "w", encoding="utf-8") as f:
            f.write(with_layout_dumps(source))
        return self.game(script, seed, clock, extra, log_name=name)

    def read(self, name):
        with open(os.path.join(self.work, name), encoding="utf-8", errors="replace") as f:
            return f.read()

    def store(self):
        r = subprocess.run([self.args.tool, "dump-store", "--data-dir", self.data], capture_output=True, text=True)
        if r.returncode != 0:
            fail(f"dump-store: {r.stderr}")
        return dict(line.split("\t", 1) for line in r.stdout.splitlines() if "\t" in line)

    def check_days(self):
        for tree, text in CONTAINS:
            if text not in self.read(tree):
                fail(f"{tree} lacks {text}")
        for tree, text in LACKS:
            if text in self.read(tree):
                fail(f"{tree} still holds {text}")
        for tree in VOLUME_TREES:
            content = self.read(tree)
            for label in ("bgmSliderLabel", "sfxSliderLabel"):
                m = re.search(rf'"{label}".*?text="([^"]*)"', content)
                if not m or m.group(1) != "0":
                    fail(f"{tree}: {label} reads {m.group(1) if m else 'nothing'}, not 0")
        values = self.store()
        for key, expected in STORE.items():
            if values.get(key) != expected:
                fail(f"the store holds {key}={values.get(key)!r}, not {expected!r}")

    def check_pictures(self):
        paths = [os.path.join(self.work, p + ".png") for p, _, _ in self.pictures]
        r = subprocess.run([self.args.png_check] + paths, capture_output=True, text=True)
        if r.returncode != 0:
            fail("pictures refused:\n" + r.stdout + r.stderr)
        if self.args.layout_check:
            trees = [os.path.join(self.work, p + ".layout.txt") for p, _, _ in self.pictures]
            r = subprocess.run([sys.executable, self.args.layout_check] + trees, capture_output=True, text=True)
            if r.returncode != 0:
                fail(f"layout faults at {self.args.frame_size or 'the normal size'}:\n" + r.stdout + r.stderr)

    def friend_match(self):
        """The played-through player (side a) against a prepared friend (side b), the friend test's match and
        checks; the pictures of both sides take play-through names."""
        with open(os.path.join(HERE, "..", "friend", "match_side.txt"), encoding="utf-8") as f:
            template = f.read()
        number = [int(re.match(r"playthrough_(\d+)", p).group(1)) for p, _, _ in self.pictures][-1]
        counter = iter(range(number + 1, number + 1000))
        numbers = {}

        def rename(m):
            step = m.group(1)
            numbers.setdefault(step, next(counter))
            return f"screenshot playthrough_{numbers[step]}_friend_{step}_@SIDE@.png"

        template = re.sub(r"screenshot friend_([a-z_]+)_@SIDE@\.png", rename, template)
        margs = argparse.Namespace(game=self.args.game, tool=self.args.tool, assets=self.args.assets, timeout=420)
        work = os.path.join(self.work, "friend")
        os.makedirs(work)
        a = friend_e2e.Side(margs, "a", work, profile=PLAYER, data=self.data)
        b = friend_e2e.Side(margs, "b", work)
        pa, pb = friend_e2e.free_port(), friend_e2e.free_port()

        def script(side, card, result_wait):
            return (template.replace("@SIDE@", side).replace("@CARD@", str(card))
                    .replace("@RESULT_WAIT@", result_wait))

        # Only the pictures' frames are drawn: the link needs real time, not a software-rendered frame every 1/60 s.
        # Both sides play at the play-through's size.
        extra = ["--set", "host.draw=captures"] + self.size_args()
        texts = {"a": script("a", 1, "2.2"), "b": script("b", 2, "0")}
        a.start(with_layout_dumps(texts["a"]), pa, pb, ["--clock", FRIEND_CLOCK] + extra, script_name="match_side.txt")
        b.start(with_layout_dumps(texts["b"]), pb, pa, extra, script_name="match_side.txt")
        ca, cb = a.wait(margs.timeout), b.wait(margs.timeout)
        if ca != 0 or cb != 0:
            fail(f"friend match exit codes {ca} / {cb}\n--- a\n{a.out[-4000:]}\n--- b\n{b.out[-4000:]}")
        friend_e2e.check_match(a, b)
        # Both sides' pictures of each step one after the other, as the friend test files them (the steps and
        # script lines those of the match script, without the tree dumps).
        taken = []
        for side in (a, b):
            for line, picture, location, steps in friend_e2e.script_pictures(texts[side.key],
                                                                             f"match_side.txt (side {side.key})"):
                taken.append((line, side.key, picture, location, steps, side.dir))
        for _, _, picture, location, steps, side_dir in sorted(taken):
            for suffix in (".png", ".layout.txt"):
                source = os.path.join(side_dir, picture + suffix)
                if not os.path.exists(source):
                    fail(f"the friend match took no {picture}{suffix}")
                shutil.copy(source, os.path.join(self.work, picture + suffix))
            self.pictures.append((picture, location, steps))

    def file_pictures(self):
        """Copies the pictures into the gallery with their index entries (read by GalleryIndex.cmake); another
        size's into the gallery's folder of that size, under the same names and without entries."""
        if not self.args.gallery:
            return
        if self.args.frame_size:
            folder = os.path.join(self.args.gallery, self.args.frame_size)
            os.makedirs(folder, exist_ok=True)
            for picture, _, _ in self.pictures:
                shutil.copy(os.path.join(self.work, picture + ".png"), os.path.join(folder, picture + ".png"))
            return
        entries = os.path.join(self.args.gallery, "entries")
        os.makedirs(entries, exist_ok=True)
        for index, (picture, location, steps) in enumerate(self.pictures, 1):
            shutil.copy(os.path.join(self.work, picture + ".png"), os.path.join(self.args.gallery, picture + ".png"))
            with open(os.path.join(entries, f"{self.args.gallery_order}-playthrough-{index:03d}.txt"), "w",
                      encoding="utf-8") as f:
                f.write(f"{picture}\ne2e.playthrough\n{location}\n{steps}")


def radio_args():
    # The friend screen opens the radio: a port of its own on the loopback, so parallel tests never meet.
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        port = s.getsockname()[1]
    return ["--radio-listen", "127.0.0.1:0", "--radio-peer", f"127.0.0.1:{port}"]


def run_normal(args):
    p = Playthrough(args)
    for name, seed, clock in LAUNCHES:
        p.play(name, seed, clock, radio_args() if name == "day2.txt" else ())
    p.check_days()
    if not args.no_friend:
        p.friend_match()
    p.check_pictures()
    p.file_pictures()
    print(f"play-through at {args.frame_size or 'the normal size'}: {len(LAUNCHES)} launches"
          f"{'' if args.no_friend else ' and a friend match'}, {len(p.pictures)} pictures")


def cut_value(data, key):
    """Cuts a stored value to half its length, as a write cut short would leave it."""
    db = sqlite3.connect(os.path.join(data, "store.sqlite3"))
    try:
        (value,) = db.execute("SELECT value FROM kv WHERE key = ?", (key,)).fetchone()
        db.execute("UPDATE kv SET value = ? WHERE key = ?", (value[: len(value) // 2], key))
        db.commit()
    finally:
        db.close()  # the game refuses a store another process holds


def expect_once(log, pattern, what):
    found = pattern.findall(log)
    if len(found) != 1:
        fail(f"{what}: {len(found)} log lines instead of one:\n{log[-3000:]}")
    return found[0]


def check_moved_aside(p, log, what):
    store, aside = expect_once(log, MOVED_ASIDE, what)
    if not os.path.isfile(aside) or os.path.dirname(aside) != p.data:
        fail(f"{what}: the damaged store is not beside the new one as {aside}")
    return aside


def run_damaged(args):
    """The same days with the store damaged between them; each launch must start, keep what it can read and say
    what it found in one log line."""
    p = Playthrough(args)
    name, seed, clock = LAUNCHES[0]
    p.play(name, seed, clock)
    before = p.store()
    # A value cut short: the coins read as damaged (kept within the bounds, so 0), all else as it was; the day's
    # three runs still play on it.
    cut_value(p.data, "KEY_GAME_COIN")
    for index, (name, seed, clock) in enumerate(LAUNCHES[1:4]):
        log = p.play(name, seed, clock)
        if index == 0:
            expect_once(log, CUT_COINS, "the coins cut short")
            if MOVED_ASIDE.search(log):
                fail("a store with one damaged value was moved aside")
    after = p.store()
    for key in ("KEY_GAME_TUTORIAL_INDEX", "KEY_GAME_CARD_DATA_118", "KEY_GAME_LOGIN_LAST_DATE"):
        if key not in after or (key != "KEY_GAME_CARD_DATA_118" and after[key] != before[key]):
            fail(f"{key} was not kept past the damaged coins: {before.get(key)!r} -> {after.get(key)!r}")
    # The database file truncated before day 2: moved aside, a new player's first launch.
    store = os.path.join(p.data, "store.sqlite3")
    with open(store, "r+b") as f:
        f.truncate(2048)
    first_launch = os.path.join(HERE, "damaged_first_launch.txt")
    log = p.game(first_launch, 1, f"{DAY2} 10:00:00", log_name="day2_truncated")
    check_moved_aside(p, log, "the truncated store")
    if "tutorialTapBtn" not in p.read("damaged_first_launch_tree.txt"):
        fail("after the truncated store the game did not start as a new player's first launch")
    # A foreign file in its place: moved aside as well, the game starts again.
    os.remove(store)
    with open(store, "w") as f:
        f.write("These are a player's notes, not the game's store.\n" * 40)
    log = p.game(first_launch, 1, f"{DAY2} 11:00:00", log_name="day2_foreign")
    aside = check_moved_aside(p, log, "the foreign file")
    with open(aside) as f:
        if "player's notes" not in f.read():
            fail("the foreign file was not kept as it was")
    asides = [n for n in os.listdir(p.data) if ".damaged-" in n]
    if len(asides) != 2:
        fail(f"two stores should have been moved aside, the data directory holds {sorted(os.listdir(p.data))}")
    print("damaged play-through: the cut value read once as damaged, the truncated and the foreign store moved aside")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", required=True)
    ap.add_argument("--tool", required=True)
    ap.add_argument("--assets", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--png-check", required=True)
    ap.add_argument("--layout-check", default="")
    ap.add_argument("--gallery", default="")
    ap.add_argument("--gallery-order", default="000")
    ap.add_argument("--no-friend", action="store_true", help="leave out the real-time friend match")
    ap.add_argument("--frame-size", default="", help="WxH: play at this frame size of the gallery's sweep")
    ap.add_argument("--size-arg", action="append", default=[],
                    help="a game argument that goes with --frame-size (give values that start with - as --size-arg=V)")
    ap.add_argument("--damaged", action="store_true")
    args = ap.parse_args()
    if args.damaged:
        run_damaged(args)
    else:
        run_normal(args)


if __name__ == "__main__":
    main()
