#!/usr/bin/env python3
"""The layout checker on small tree dumps: the faults it must find and the layouts it must let through."""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import layout_check  # noqa: E402

SCREEN = 'screen: visible=(0.0,0.0,640.0,1422.0) usable=(640.0,1136.0)\n'


def node(depth, cls, name, world, flags='', alpha=255, z=0, hidden=False):
    names = ' "%s"' % name if name else ''
    return ('%s%s%s tag=-1 pos=(0.0,0.0) size=(1.0,1.0) z=%d opacity=255%s world=(%s) alpha=%d%s\n' %
            ('  ' * depth, cls, names, z, ' hidden' if hidden else '', world, alpha, flags))


SCENE = node(0, 'TitleScene', 'TitleScene', '0.0,0.0,0.0,0.0')
BUTTON = ' button touchable'

# (case, tree lines after the scene, number of faults expected)
CASES = [
    ('two buttons apart', [node(1, 'SmartButton', 'a', '10,10,110,60', BUTTON),
                           node(1, 'SmartButton', 'b', '120,10,220,60', BUTTON)], 0),
    ('touching within the tolerance', [node(1, 'SmartButton', 'a', '10,10,110,60', BUTTON),
                                       node(1, 'SmartButton', 'b', '108,10,220,60', BUTTON)], 0),
    ('overlapping buttons', [node(1, 'SmartButton', 'a', '10,10,110,60', BUTTON),
                             node(1, 'SmartButton', 'b', '80,20,220,60', BUTTON)], 1),
    ('above the capped height, in the black band', [node(1, 'SmartButton', 'a', '10,1130,110,1200', BUTTON)], 1),
    ('past the right edge', [node(1, 'SmartButton', 'a', '600,10,700,60', BUTTON)], 1),
    ('parked wholly off screen', [node(1, 'SmartButton', 'a', '700,10,800,60', BUTTON)], 0),
    ('hidden by an ancestor', [node(1, 'kyr::Node', 'group', '0,0,0,0', hidden=True),
                               node(2, 'SmartButton', 'a', '600,10,700,60', BUTTON),
                               node(2, 'SmartButton', 'b', '600,10,700,60', BUTTON)], 0),
    ('disabled and untouchable buttons', [node(1, 'SmartButton', 'a', '10,10,110,60', ' button disabled'),
                                          node(1, 'SmartButton', 'b', '10,10,110,60', ' button'),
                                          node(1, 'SmartButton', 'c', '10,10,110,60', BUTTON)], 0),
    ('transparent buttons overlap freely', [node(1, 'SmartButton', 'a', '10,10,110,60', BUTTON, alpha=0),
                                            node(1, 'SmartButton', 'b', '10,10,110,60', BUTTON)], 0),
    ('a transparent button still must be on the screen',
     [node(1, 'SmartButton', 'a', '600,10,700,60', BUTTON, alpha=0)], 1),
    ('behind a popup background button', [node(1, 'SmartButton', 'a', '10,10,110,60', BUTTON),
                                          node(1, 'SmartButton', 'b', '10,10,110,60', BUTTON),
                                          node(1, 'UICustomPage', 'popup', '0,0,0,0', z=2005),
                                          node(2, 'kyr::ui::Button', 'bgBtn', '-320,-568,960,1704', BUTTON),
                                          node(2, 'SmartButton', 'closeBtn', '500,900,600,1000', BUTTON)], 0),
    ('two buttons in front of the popup background', [
        node(1, 'UICustomPage', 'popup', '0,0,0,0', z=2005),
        node(2, 'kyr::ui::Button', 'bgBtn', '-320,-568,960,1704', BUTTON),
        node(2, 'SmartButton', 'okBtn', '500,900,600,1000', BUTTON, z=1),
        node(2, 'SmartButton', 'closeBtn', '550,950,600,1000', BUTTON, z=1)], 1),
    ('rows cut by a scroll view', [
        node(1, 'kyr::ui::ScrollView', 'list', '0,200,640,800', ' clip=(0.0,200.0,640.0,800.0)'),
        node(2, 'SmartButton', 'row1', '0,780,640,900', BUTTON),
        node(2, 'SmartButton', 'row0', '0,900,640,1300', BUTTON),
        node(1, 'SmartButton', 'tab', '0,810,640,860', BUTTON)], 0),
    ('a row overlapping inside the scroll window', [
        node(1, 'kyr::ui::ScrollView', 'list', '0,200,640,800', ' clip=(0.0,200.0,640.0,800.0)'),
        node(2, 'SmartButton', 'row', '0,700,640,790', BUTTON),
        node(1, 'SmartButton', 'tab', '0,750,640,860', BUTTON)], 1),
    ('around a tutorial hole', [node(1, 'SmartButton', 'playBtn', '200,400,400,500', BUTTON),
                                node(1, 'SmartButton', 'shopBtn', '200,400,400,500', BUTTON),
                                node(1, 'HoleButton', None, '0,0,0,0', z=3000),
                                node(2, 'kyr::ui::Button', 'bottomBar', '0,0,640,400', BUTTON),
                                node(2, 'kyr::ui::Button', 'topBar', '0,500,640,1136', BUTTON)], 0),
]


def main():
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        for number, (name, lines, expected) in enumerate(CASES):
            path = os.path.join(work, 'case%d.txt' % number)
            with open(path, 'w', encoding='utf-8') as f:
                f.write(SCENE + ''.join(lines) + SCREEN + 'host:\n')
            faults = layout_check.check(path)
            if len(faults) != expected:
                failures += 1
                print('%s: %d faults, expected %d:\n  %s' % (name, len(faults), expected, '\n  '.join(faults)))
        no_screen = os.path.join(work, 'no_screen.txt')
        with open(no_screen, 'w', encoding='utf-8') as f:
            f.write(SCENE)
        if len(layout_check.check(no_screen)) != 1:
            failures += 1
            print('a dump without its screen line was not refused')
    print('%d cases, %d failed' % (len(CASES) + 1, failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
