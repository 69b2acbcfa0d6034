// The wheel in the window: each notch is Up or Down, a touchpad's fractions add up to notches, and
// a turn the other way starts afresh.
#include <gtest/gtest.h>

#include <vector>

#include "host/bios_keys.h"
#include "host/window/window_keys.h"

namespace {

using bios_keys::kDown;
using bios_keys::kUp;

struct WheelCase {
    const char* what;
    std::vector<float> turns;
    std::vector<uint16_t> keys;
};

TEST(WindowWheel, TurnsGiveTheCursorKeys) {
    const WheelCase cases[] = {
        {"a notch away from the reader", {1}, {kUp}},
        {"three notches towards the reader", {-3}, {kDown, kDown, kDown}},
        {"touchpad fractions add up", {0.4f, 0.4f, 0.4f, 0.9f}, {kUp, kUp}},
        {"less than a notch gives nothing", {0.3f, 0.3f}, {}},
        {"a turn back drops the fraction left", {0.9f, -0.5f, -0.5f}, {kDown}},
        {"a fraction after whole notches counts on", {1.5f, 0.5f}, {kUp, kUp}},
    };
    for (const WheelCase& c : cases) {
        WindowKeys keys;
        std::vector<uint16_t> out;
        for (const float turn : c.turns) WindowWheel(keys, turn, out);
        EXPECT_EQ(out, c.keys) << c.what;
    }
}

}  // namespace
