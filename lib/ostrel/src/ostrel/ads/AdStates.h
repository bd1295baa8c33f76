#pragma once

#include <cstdint>

namespace ostrel {

// The states the ad wrappers answer with.
struct VideoAd {
    enum LoadState : int32_t { LoadIdle = 0, Loading = 1, Loaded = 2, LoadFailed = 3 };
    enum ShowState : int32_t { ShowIdle = 0, Showing = 1, Rewarded = 2, ShowFailed = 3 };
};
struct Interstitial {
    enum ShowState : int32_t { ShowIdle = 0, Showing = 1, Shown = 2, ShowFailed = 3 };
};
struct OfferWall {
    enum ShowState : int32_t { ShowIdle = 0, Showing = 1, Shown = 2, ShowFailed = 3 };
};

} // namespace ostrel
