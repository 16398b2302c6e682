#!/usr/bin/env python3
"""The installed game: `cmake --install` into a scratch prefix (--mode install), or the Debian package made by
CPack, inspected with dpkg-deb and unpacked into a scratch root (--mode package). Either way the tree must hold
the game, the tool, the asset pack, the desktop entry and the icon in the freedesktop layout, and the installed
game must find its assets with no option and reach the home screen."""
import argparse
import glob
import os
import shutil
import subprocess
import sys

NEEDED = ["bin/kyrcard", "bin/kyrcard-tool", "share/kyrcard/assets/data/game_data.json",
          "share/kyrcard/assets/localized_ja.json", "share/kyrcard/assets/splash.png",
          "share/applications/kyrcard.desktop", "share/icons/hicolor/256x256/apps/kyrcard.png"]


def check_tree(prefix, failures):
    for path in NEEDED:
        if not os.path.exists(os.path.join(prefix, path)):
            failures.append("the installed tree lacks " + path)
    if os.path.exists(os.path.join(prefix, "share/kyrcard/assets/.assetgen-fingerprint")):
        failures.append("the build's fingerprint file was installed")
    entry = os.path.join(prefix, "share/applications/kyrcard.desktop")
    if os.path.exists(entry):
        text = open(entry).read()
        for line in ("[Desktop Entry]", "Type=Application", "Name=KYRCard", "Exec=kyrcard", "Icon=kyrcard"):
            if line not in text.splitlines():
                failures.append("the desktop entry lacks " + line)


def run_installed(prefix, work, png_check, failures):
    """The installed binary, with no --assets, plays the splash and reaches the home screen."""
    script = os.path.join(work, "home.txt")
    with open(script, "w") as f:
        f.write("wait 3.5\nexpect-scene TitleScene\nscreenshot home.png\nquit\n")
    run = subprocess.run([os.path.join(prefix, "bin/kyrcard"), "--headless", "--data-dir", os.path.join(work, "data"),
                          "--script", script], cwd=work, capture_output=True, text=True, timeout=120)
    if run.returncode != 0:
        failures.append("the installed game exited %d:\n%s%s" % (run.returncode, run.stdout, run.stderr))
    elif subprocess.run([png_check, os.path.join(work, "home.png")]).returncode != 0:
        failures.append("the installed game's home screen is not a real picture")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--mode", choices=("install", "package"), required=True)
    p.add_argument("--build", required=True)
    p.add_argument("--png-check", required=True)
    p.add_argument("--work", required=True)
    a = p.parse_args()
    shutil.rmtree(a.work, ignore_errors=True)
    os.makedirs(a.work)
    failures = []
    if a.mode == "install":
        prefix = os.path.join(a.work, "prefix")
        done = subprocess.run(["cmake", "--install", a.build, "--prefix", prefix], capture_output=True, text=True)
        if done.returncode != 0:
            print("FAIL: cmake --install: " + done.stdout + done.stderr)
            return 1
    else:
        for tool in ("cpack", "dpkg-deb", "dpkg-shlibdeps"):
            if not shutil.which(tool):
                print("KYR_E2E_SKIPPED: no %s (scripts/setup installs it)" % tool)
                return 0
        out = os.path.join(a.work, "deb")
        made = subprocess.run(["cpack", "-G", "DEB", "-B", out], cwd=a.build, capture_output=True, text=True)
        debs = glob.glob(os.path.join(out, "*.deb"))
        if made.returncode != 0 or len(debs) != 1:
            print("FAIL: cpack made no package: " + made.stdout + made.stderr)
            return 1
        info = subprocess.run(["dpkg-deb", "--field", debs[0], "Package", "Depends", "Section"], capture_output=True,
                              text=True).stdout
        depends = next((line for line in info.splitlines() if line.startswith("Depends:")), "")
        for needed in ("libsdl2-2.0-0", "libsdl2-image", "libsdl2-ttf", "libsdl2-mixer", "libcurl", "libsqlite3",
                       "fonts-ipafont-gothic"):
            if needed not in depends:
                failures.append("the package does not depend on %s: %s" % (needed, depends))
        listing = subprocess.run(["dpkg-deb", "--contents", debs[0]], capture_output=True, text=True).stdout
        for path in NEEDED:
            if "./usr/" + path not in listing:
                failures.append("the package lacks /usr/" + path)
        root = os.path.join(a.work, "root")
        if subprocess.run(["dpkg-deb", "--extract", debs[0], root]).returncode != 0:
            failures.append("dpkg-deb cannot unpack the package")
        prefix = os.path.join(root, "usr")
    check_tree(prefix, failures)
    if not failures:
        run_installed(prefix, a.work, a.png_check, failures)
    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
