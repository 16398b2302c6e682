// Short screens: groups that a screen lays out about the centre for the tallest usable area (1136 points) shrink
// about the centre on a shorter one (a 2:3 screen is 960 points high), so that they keep clear of the header and
// the bottom edge as they do at full height.
#pragma once

namespace kyr {
class Node;
}

namespace ScreenFit {

// The share of the tallest usable height that the screen shows, at most 1.
[[nodiscard]] float getFit();
// Scales node about the screen's centre by getFit() (node is a group whose children are placed in screen points).
void fitToScreen(kyr::Node* node);
// Scales node about the bottom of the usable area at the centre, so that what it lays out below a header of
// headerHeight on the tallest usable area stays below that header on a shorter one (and above the bottom edge).
void fitBelowHeader(kyr::Node* node, float headerHeight);
// How far down a group laid out about the centre moves to keep the distance from the top of the usable area that
// it has on the tallest one: 0 there, more on a shorter screen (as a negative y).
[[nodiscard]] float getTopKeepingShift();
// How far up a group laid out about the centre moves to keep the distance from the bottom of the usable area (from
// the footer) that it has on the tallest one: 0 there, more on a shorter screen.
[[nodiscard]] float getBottomKeepingShift();

} // namespace ScreenFit
