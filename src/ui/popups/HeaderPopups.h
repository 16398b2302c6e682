// Connects the header bars' profile and settings taps to the profile editor and the settings popup.
#pragma once

namespace HeaderPopups {

// Fills HeaderPopupHooks: the coin header's profile area opens UIProfileNode, both headers' settings buttons open
// UIPopupSettingPage sliding in from the top (and out again, removed, on close). Called once at start-up.
void install();

} // namespace HeaderPopups
