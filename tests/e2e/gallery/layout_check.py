#!/usr/bin/env python3
"""Checks the layout of screens at rest from their `dump-tree` files.

A screen fails when a visible, enabled, touchable button lies outside the usable area (the visible origin up to
the capped SCREEN_SIZE), or when two visible, enabled, non-transparent buttons that a finger can reach overlap by
more than a few points. Left out on purpose:
  - full-screen tap targets (a popup's background button, a tutorial's tap-anywhere button) and every button
    behind the front-most one, which no finger reaches;
  - the parts of a button cut away by a clipping ancestor (a scroll view's rows out of its window);
  - buttons wholly outside the visible area (groups parked off screen until they slide in);
  - bands across the whole width that lie wholly outside the usable area (the black band that covers a tall
    screen above the capped play area and swallows its touches).

usage: layout_check.py TREE_FILE... (each `dump-tree` output); prints one line per fault, exits 1 on any.
"""
import re
import sys

# Overlaps and overhangs up to this many points are rounding and artwork margins, not faults.
TOLERANCE = 3.0
# A button at least this share of the usable width and height is a full-screen tap target.
FULL_SCREEN_SHARE = (0.9, 0.5)
# Overlays whose buttons together cover the screen around a hole (a tutorial's spotlight): one full-screen target.
SCREEN_COVERING_CLASSES = {'HoleButton'}

LINE = re.compile(r'^(?P<indent> *)(?P<cls>\S+)(?P<names>(?: "[^"]*")*) tag=-?\d+ pos=\([^)]*\) size=\([^)]*\) '
                  r'z=(?P<z>-?\d+) opacity=\d+(?P<hidden> hidden)? world=\((?P<world>[^)]*)\) alpha=(?P<alpha>\d+)'
                  r'(?P<flags>.*)$')
SCREEN = re.compile(r'^screen: visible=\((?P<visible>[^)]*)\) usable=\((?P<usable>[^)]*)\)$')
CLIP = re.compile(r' clip=\(([^)]*)\)')
TEXT = re.compile(r' text="(?:[^"\\]|\\.)*"$')


def rect(text):
    return tuple(float(v) for v in text.split(','))


def intersect(a, b):
    return (max(a[0], b[0]), max(a[1], b[1]), min(a[2], b[2]), min(a[3], b[3]))


def width(r):
    return r[2] - r[0]


def height(r):
    return r[3] - r[1]


def empty(r, margin=0.0):
    return width(r) <= margin or height(r) <= margin


class Node:
    def __init__(self, match, parent):
        self.parent = parent
        self.children = []
        self.cls = match['cls']
        self.names = re.findall(r'"([^"]*)"', match['names'])
        self.z = int(match['z'])
        self.world = rect(match['world'])
        self.alpha = int(match['alpha'])
        # A label's text comes last on its line and is no flag.
        flags = TEXT.sub('', match['flags'])
        self.button = ' button' in flags
        self.disabled = ' disabled' in flags
        self.touchable = ' touchable' in flags
        clip = CLIP.search(flags)
        own_clip = rect(clip.group(1)) if clip else None
        self.shown = not match['hidden'] and (parent is None or parent.shown)
        # The rectangle the node's descendants are cut to (its own clip does not cut the node itself).
        inherited = parent.child_clip if parent else None
        self.clip = inherited
        self.child_clip = own_clip if inherited is None else (intersect(inherited, own_clip) if own_clip else inherited)

    def label(self):
        path = []
        node = self
        while node:
            path.append(node.names[0] if node.names else node.cls)
            node = node.parent
        return '/'.join(reversed(path)) + ' (%s)' % self.cls

    def covers_screen_with_others(self):
        node = self.parent
        while node:
            if node.cls in SCREEN_COVERING_CLASSES:
                return True
            node = node.parent
        return False

    def box(self):
        """The part of the node a finger can reach: its world box cut by its clipping ancestors."""
        return intersect(self.world, self.clip) if self.clip else self.world


def parse(path):
    root = None
    stack = []
    screen = None
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.rstrip('\n')
            if m := SCREEN.match(line):
                screen = (rect(m['visible']), rect(m['usable']))
                continue
            m = LINE.match(line)
            if not m:
                continue
            depth = len(m['indent']) // 2
            del stack[depth:]
            node = Node(m, stack[-1] if stack else None)
            if stack:
                stack[-1].children.append(node)
            elif root is None:
                root = node
            else:
                continue
            stack.append(node)
    return root, screen


def front_first(node, out):
    """Nodes front-most first: the reverse of drawing order (children by z, negative ones before their parent)."""
    children = sorted(node.children, key=lambda c: c.z)
    front = [c for c in children if c.z >= 0]
    back = [c for c in children if c.z < 0]
    for child in reversed(front):
        front_first(child, out)
    out.append(node)
    for child in reversed(back):
        front_first(child, out)


def check(path):
    root, screen = parse(path)
    if root is None or screen is None:
        return ['%s: not a tree dump with a screen line' % path]
    visible, usable_top = screen
    usable = (visible[0], visible[1], usable_top[0], usable_top[1])
    nodes = []
    front_first(root, nodes)
    faults = []
    reachable = []
    blocked = False
    for node in nodes:
        if not (node.button and node.shown and node.touchable and not node.disabled):
            continue
        box = node.box()
        if empty(box) or empty(intersect(box, visible), TOLERANCE):
            continue  # cut away by a scroll view, or parked off screen
        on_usable = intersect(box, usable)
        if empty(on_usable) and width(box) >= FULL_SCREEN_SHARE[0] * width(usable):
            continue  # a band covering the margin beyond the usable area
        if node.covers_screen_with_others() or (width(on_usable) >= FULL_SCREEN_SHARE[0] * width(usable) and
                                                height(on_usable) >= FULL_SCREEN_SHARE[1] * height(usable)):
            blocked = True  # a full-screen tap target: nothing behind it is reached
            continue
        if (box[0] < usable[0] - TOLERANCE or box[1] < usable[1] - TOLERANCE or box[2] > usable[2] + TOLERANCE
                or box[3] > usable[3] + TOLERANCE):
            faults.append('%s: %s at (%.1f,%.1f,%.1f,%.1f) lies outside the usable area (%.1f,%.1f,%.1f,%.1f)' %
                          (path, node.label(), *box, *usable))
        if not blocked and node.alpha > 0:
            reachable.append((node, box))
    for i, (a, box_a) in enumerate(reachable):
        for b, box_b in reachable[i + 1:]:
            common = intersect(box_a, box_b)
            if not empty(common, TOLERANCE):
                faults.append('%s: %s and %s overlap by %.1f x %.1f points' %
                              (path, a.label(), b.label(), width(common), height(common)))
    return faults


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    faults = []
    for path in argv[1:]:
        faults += check(path)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
