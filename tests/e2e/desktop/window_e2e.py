#!/usr/bin/env python3
"""The first README command in a real window: scripts/play under a virtual X server (Xvfb) with a script.

It checks that the window carries the game's name and icon, that the script reaches the home screen, that the
screenshot taken in the window is a real picture, and that the game exits 0. Without Xvfb it reports itself
skipped (scripts/setup installs it)."""
import argparse
import os
import shutil
import subprocess
import sys
import time


def skip(why):
    print("KYR_E2E_SKIPPED: " + why)
    sys.exit(0)


def start_xvfb():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as f:
        number = f.readline().strip()
    if not number:
        xvfb.kill()
        return None, None
    return xvfb, ":" + number


def find_window(env, name, deadline):
    """The id of the top-level window called `name`, or None when it never appears."""
    while time.time() < deadline:
        tree = subprocess.run(["xwininfo", "-root", "-tree"], env=env, capture_output=True, text=True).stdout
        for line in tree.splitlines():
            if '"%s"' % name in line:
                return line.split()[0]
        time.sleep(0.2)
    return None


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--root", required=True)
    p.add_argument("--build", required=True)
    p.add_argument("--build-type", required=True)
    p.add_argument("--png-check", required=True)
    p.add_argument("--script", required=True)
    p.add_argument("--work", required=True)
    a = p.parse_args()
    for tool in ("Xvfb", "xwininfo", "xprop"):
        if not shutil.which(tool):
            skip("no %s (scripts/setup installs it)" % tool)
    shutil.rmtree(a.work, ignore_errors=True)
    os.makedirs(a.work)

    xvfb, display = start_xvfb()
    if not xvfb:
        skip("Xvfb did not start")
    failures = []
    try:
        env = dict(os.environ)
        env.pop("SDL_VIDEODRIVER", None)  # the real window, on the virtual X server
        env.update({"DISPLAY": display, "SDL_AUDIODRIVER": "dummy", "KYR_BUILD_DIR": a.build,
                    "KYR_BUILD_TYPE": a.build_type})
        log = open(os.path.join(a.work, "play.log"), "w")
        game = subprocess.Popen([os.path.join(a.root, "scripts", "play"), "--data-dir", os.path.join(a.work, "data"),
                                 "--script", a.script], cwd=a.work, env=env, stdout=log, stderr=subprocess.STDOUT)
        window = find_window(env, "KYRCard", time.time() + 60)
        if not window:
            failures.append("no window called KYRCard appeared")
        else:
            # The name and icon are set just after the window is mapped: poll until both are there (or the
            # game ends), so a busy machine does not read the window between the two calls.
            deadline = time.time() + 30
            while True:
                props = subprocess.run(["xprop", "-id", window, "WM_NAME", "_NET_WM_ICON"], env=env,
                                       capture_output=True, text=True).stdout
                if "_NET_WM_ICON(CARDINAL) = " in props or time.time() > deadline or game.poll() is not None:
                    break
                time.sleep(0.1)
            if 'WM_NAME(STRING) = "KYRCard"' not in props and 'WM_NAME(UTF8_STRING) = "KYRCard"' not in props:
                failures.append("the window's name is not KYRCard: " + props)
            if "_NET_WM_ICON(CARDINAL) = " not in props:
                failures.append("the window has no icon: " + props[:200])
        try:
            rc = game.wait(timeout=120)
        except subprocess.TimeoutExpired:
            game.kill()
            rc = "timeout"
        log.close()
        if rc != 0:
            failures.append("scripts/play exited %s:\n%s" % (rc, open(os.path.join(a.work, "play.log")).read()))
        shot = os.path.join(a.work, "window.png")
        if not os.path.exists(shot):
            failures.append("no screenshot from the window")
        elif subprocess.run([a.png_check, shot]).returncode != 0:
            failures.append("the window's screenshot is not a real picture")
    finally:
        xvfb.terminate()
        xvfb.wait()
    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
