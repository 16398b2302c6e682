#!/usr/bin/env python3
"""A tower run killed at a point its script marks, then the game started again on the same data directory.

The script plays a finished player's run (seed 5): stages 1 and 2 won, card 154 joining at stage 3 and winning
there, a free pass at stage 4, the boss of stage 5 beaten with its stories, the boss reward. At the mark the script
writes a tree dump and waits; this driver sends the signal once the dump is there. Cases:

  mid-run-sigterm, mid-run-sigkill  killed on the boss reward: the wins, the card records and the seen stories are
                                    saved, the run's gifts (stage coins, the boss's coins and pack) are not paid,
                                    because the run lives in memory only
  paid-sigterm, paid-sigkill        killed after a give-up at stage 6 paid the gifts and drew the boss's pack: the
                                    coins and the pack's card are saved, once

After each kill the game starts again: it opens at home (no battle), shows the saved coins, and its store reads
as the killed game left it; nothing is paid a second time.

  damaged-store                     the game starts on a store whose win count and card 1's record were damaged
                                    (through SQLite): each is logged once and read as the stored-value rules say
                                    (the count as -1, the record as none), and a won battle at stage 1 saves both
                                    sound again (count 0, card 1's win)

Usage: restart_e2e.py CASE --game GAME --tool TOOL --assets DIR --work DIR
"""
import argparse
import os
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import time

SEED = "5"
DAY = "2026-03-10"
COINS = 1000
# The run's steps up to the boss reward, then on to the give-up at stage 6 and its card pack panel.
RUN_TO_BOSS_REWARD = """\
wait-for TitleScene 6
wait 1.5
tap playBtn
wait 0.8
tap c_001.png
wait 0.5
tap confirmBtn
wait-for LoadingScene 3
wait 4.5
tap startBtn
wait-for BattleScene 3
wait 3.9
tap slotBtn0
wait 0.5
tap battleBtn
wait 4.3
expect-visible battleWinBtn
tap battleWinBtn
wait 3.4
tap slotBtn0
wait 0.5
tap battleBtn
wait 4.3
expect-visible battleWinBtn
tap battleWinBtn
wait 1.7
expect-visible newAddedCardNode
tap addedCardBtn
wait 3.4
tap slotBtn1
wait 0.5
tap battleBtn
wait 4.3
expect-visible battleWinBtn
tap battleWinBtn
wait 3.4
tap skipBtn
wait 0.5
expect-visible battleSkipNode
tap skipConfirmBtn
wait 1.0
expect-visible bossHead
tap startDoneBtn
wait 1.0
expect-visible storyDialog
wait 0.6
tap tapBtn
wait 0.6
tap tapBtn
wait 0.6
tap tapBtn
wait 1.0
tap slotBtn1
wait 0.5
tap battleBtn
wait 4.3
expect-visible battleWinBtn
tap battleWinBtn
wait 1.0
expect-visible storyDialog
tap tapBtn
wait 0.6
tap tapBtn
wait 0.6
tap tapBtn
wait 0.7
expect-visible bossRewardNode
"""
TO_PAID = """\
tap bossRewardBtn
wait 3.4
expect-visible cardSelectNode
tap giveUpBtn
wait 0.5
expect-visible battleGiveUpNode
dump-tree give_up_tree.txt
tap giveUpConfirmBtn
wait 1.0
expect-visible drawCardPanel
"""
# The mark: a tree dump, then a wait far longer than any kill takes (a day of game time: undrawn frames go by
# quickly).
MARK = "dump-tree mark_tree.txt\nwait 86400\n"
RESTART = """\
wait-for TitleScene 8
expect-scene TitleScene
wait 1.5
dump-tree home_tree.txt
quit
"""
# Values every launch writes (the cross-promotion's launch counter, the promotion clock, the device registration)
# are not the run's.
LAUNCH_KEYS = re.compile(r"^(KEY_ADS_CROSSPROMOTION_LC$|KEY_SOCIAL_MEDIA_PROMOTION_|QUARN_)")


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Run:
    def __init__(self, args):
        self.args = args
        self.work = os.path.abspath(args.work)
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)
        self.data = os.path.join(self.work, "data")
        self.env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(self.work, "config"))

    def tool(self, *words):
        assets = ["--assets", self.args.assets] if words[0] == "player" else []
        done = subprocess.run([self.args.tool, words[0], "--data-dir", self.data] + assets + list(words[1:]),
                              capture_output=True, text=True, env=self.env)
        check(done.returncode == 0, "kyrcard-tool %s: %s" % (" ".join(words), done.stderr))
        return done.stdout

    def store(self):
        values = {}
        for line in self.tool("dump-store").splitlines():
            key, _, value = line.partition("\t")
            values[key] = value
        return values

    def game(self, script_text, name):
        script = os.path.join(self.work, name + ".txt")
        with open(script, "w") as out:
            out.write(script_text)
        # No picture is taken: no frame needs drawing.
        command = [self.args.game, "--headless", "--data-dir", self.data, "--assets", self.args.assets, "--seed",
                   SEED, "--clock", DAY + " 10:00:00", "--set", "host.draw=captures", "--script", script]
        log = open(os.path.join(self.work, name + ".log"), "w")
        return subprocess.Popen(command, cwd=self.work, env=self.env, stdout=log, stderr=subprocess.STDOUT), log

    def log_text(self, name):
        with open(os.path.join(self.work, name + ".log"), errors="replace") as f:
            return f.read()[-4000:]

    def tree(self, name):
        with open(os.path.join(self.work, name), errors="replace") as f:
            return f.read()


def owned(store):
    """The owned cards: a card record is "index;owned;new;..."; card 1, every player's first, has none until it
    first changes."""
    cards = {1}
    for key, value in store.items():
        if key.startswith("KEY_GAME_CARD_DATA_"):
            fields = value.split(";")
            if len(fields) > 1 and fields[1] == "1":
                cards.add(int(fields[0]))
    return cards


def wins(store, card):
    fields = store.get("KEY_GAME_CARD_DATA_%d" % card, "").split(";")
    return [i + 1 for i, flag in enumerate(fields[4].split(",")) if flag == "1"] if len(fields) == 6 else []


def run_case(args, mark, signal_number):
    run = Run(args)
    run.tool("player", "--tutorial", "done", "--seen", "news,review,special-card,help-pages", "--login-count", "1",
             "--last-login", DAY, "--coins", str(COINS), "--own", "1")
    before = run.store()

    script = RUN_TO_BOSS_REWARD + (TO_PAID if mark == "paid" else "") + MARK
    process, log = run.game(script, "run")
    marked = os.path.join(run.work, "mark_tree.txt")
    deadline = time.monotonic() + 120
    # The dump is complete once the game goes on to its wait: the file stops growing after a moment.
    while not os.path.exists(marked) and process.poll() is None and time.monotonic() < deadline:
        time.sleep(0.05)
    check(os.path.exists(marked), "the script never reached its mark (exit %s):\n%s" %
          (process.poll(), run.log_text("run")))
    time.sleep(0.2)
    check(process.poll() is None, "the game ended at its mark by itself:\n%s" % run.log_text("run"))
    process.send_signal(signal_number)
    try:
        code = process.wait(timeout=20)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        raise Failure("the game did not end on signal %d" % signal_number)
    log.close()
    if signal_number == signal.SIGTERM:
        check(code == 0, "SIGTERM should end the game as a quit does, exit %s:\n%s" % (code, run.log_text("run")))
    else:
        check(code == -signal.SIGKILL, "exit %s after SIGKILL" % code)
    killed = run.store()

    # What the killed game saved.
    win_count = int(killed.get("KEY_GAME_BATTLE_WIN_COUNT", "0"))
    check(win_count == 4, "stages 1, 2, 3 and 5 were won: win count %d" % win_count)
    check(len(wins(killed, 1)) == 2 and len(wins(killed, 154)) == 2,
          "card 1 won stages 1 and 2, card 154 stage 3 and the boss: %s, %s" % (wins(killed, 1), wins(killed, 154)))
    check(141 in wins(killed, 154), "card 154's record lacks the boss card 141: %s" % wins(killed, 154))
    check(killed.get("KEY_GAME_BATTLE_STORY_AFTER_SHOWN_FLOOR") == "5", "the boss's after-story was seen")
    if mark == "mid-run":
        check(int(killed["KEY_GAME_COIN"]) == COINS, "coins changed mid-run: %s" % killed["KEY_GAME_COIN"])
        check(owned(killed) == owned(before), "cards owned changed mid-run: %s" % (owned(killed) - owned(before)))
    else:
        # The give-up dialog's coin count follows its coin icon in the dump.
        gift = re.search(r'"battleGiveUpNode".*?"icon_coin.png".*?text="x (\d+)"', run.tree("give_up_tree.txt"),
                         re.S)
        check(gift is not None, "the give-up dialog's coins are not in its tree dump")
        gained = owned(killed) - owned(before)
        check(len(gained) <= 2, "one pack draws two cards: %s" % gained)
        # A drawn card already owned turns into coins instead; the pack panel's result shows which.
        coins = int(killed["KEY_GAME_COIN"])
        check(coins >= COINS + int(gift.group(1)), "the gifts were not paid: %d coins" % coins)
        check(bool(gained) or coins > COINS + int(gift.group(1)), "the pack paid nothing")

    # The game starts again at home with everything as the killed game left it.
    process, log = run.game(RESTART, "restart")
    code = process.wait(timeout=120)
    log.close()
    check(code == 0, "the restarted game failed, exit %s:\n%s" % (code, run.log_text("restart")))
    home = run.tree("home_tree.txt")
    check("BattleScene" not in home, "the restarted game shows a battle")
    check('"coinLabel"' in home and 'text="%s"' % killed["KEY_GAME_COIN"] in home,
          "home does not show the saved %s coins" % killed["KEY_GAME_COIN"])
    after = run.store()
    changed = sorted(k for k in set(after) | set(killed)
                     if after.get(k) != killed.get(k) and not LAUNCH_KEYS.match(k))
    check(not changed, "the restart changed the store: %s" %
          ", ".join("%s: %r -> %r" % (k, killed.get(k), after.get(k)) for k in changed))
    print("%s: win count %d, %s coins, cards %s, store unchanged by the restart" %
          (args.case, win_count, after["KEY_GAME_COIN"], sorted(owned(after))))


def run_damaged_store(args):
    run = Run(args)
    run.tool("player", "--tutorial", "done", "--seen", "news,review,special-card,help-pages", "--login-count", "1",
             "--last-login", DAY, "--own", "1")
    damaged = {"KEY_GAME_BATTLE_WIN_COUNT": "%%not a stored value%%", "KEY_GAME_CARD_DATA_1": "AAAAAQ=="}
    db = sqlite3.connect(os.path.join(run.data, "store.sqlite3"))
    with db:
        db.executemany("INSERT OR REPLACE INTO kv (key, value) VALUES (?, ?)", damaged.items())
    db.close()
    # Stage 1 is always won; the stage 2 cut-in follows.
    first_win = RUN_TO_BOSS_REWARD.split("tap battleWinBtn\n")[0]
    process, log = run.game(first_win + "tap battleWinBtn\nwait 1.0\nexpect-visible battleStartNode\nquit\n", "run")
    code = process.wait(timeout=120)
    log.close()
    output = run.log_text("run")
    check(code == 0, "the game failed on the damaged store, exit %s:\n%s" % (code, output))
    for key in damaged:
        lines = [line for line in output.splitlines() if re.search(r"\b%s\b" % key, line)]
        check(len(lines) == 1, "%s: %d log lines, expected one:\n%s" % (key, len(lines), output))
    store = run.store()
    check(store.get("KEY_GAME_BATTLE_WIN_COUNT") == "0", "the damaged win count (-1) plus the win gives %r" %
          store.get("KEY_GAME_BATTLE_WIN_COUNT"))
    check(len(wins(store, 1)) == 1 and store["KEY_GAME_CARD_DATA_1"].startswith("1;1;"),
          "card 1's record was not saved sound: %r" % store.get("KEY_GAME_CARD_DATA_1", "")[:40])
    print("damaged-store: one line per damaged value, win count 0, card 1 won against %s" % wins(store, 1))


CASES = {
    "mid-run-sigterm": ("mid-run", signal.SIGTERM),
    "mid-run-sigkill": ("mid-run", signal.SIGKILL),
    "paid-sigterm": ("paid", signal.SIGTERM),
    "paid-sigkill": ("paid", signal.SIGKILL),
    "damaged-store": None,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES) + ["list"])
    parser.add_argument("--game")
    parser.add_argument("--tool")
    parser.add_argument("--assets")
    parser.add_argument("--work")
    args = parser.parse_args()
    if args.case == "list":
        print(";".join(sorted(CASES)))
        return 0
    try:
        if CASES[args.case]:
            run_case(args, *CASES[args.case])
        else:
            run_damaged_store(args)
    except Failure as failure:
        print("FAILED %s: %s" % (args.case, failure))
        return 1
    print("ok %s" % args.case)
    return 0


if __name__ == "__main__":
    sys.exit(main())
