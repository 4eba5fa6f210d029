#pragma once
// The simulated ad network's look on screen: its banner along the edge the network gives, and
// the full-screen ad in front of everything (a card saying what it is and how long it runs,
// then its close control once it may be closed). Drawn over the frame, in window pixels.

#include <vector>

#include "frontend/DrawList.h"
#include "platform/ads/AdsSdk.h"

namespace seam::gfx {

// Adds the panels the ads' screen state shows to `overlay`, for a window of `screen` pixels.
void AddAdCard(const AdScreenState& state, Vec2 screen, std::vector<UiDraw>& overlay);

}  // namespace seam::gfx
