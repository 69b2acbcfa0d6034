/*
 * Drives the mouse pointer on a test machine and judges it by the bytes it leaves in video memory.
 * Most tests set up a grey page, snapshot it, then show, move or hide the pointer and compare the
 * page with the snapshot. A Display carries the pointer state between the calls, and the mouse
 * handler works on that same object, so it is declared outside the run. A host movement reaches
 * the handler with the next machine call, which is why a port read follows it.
 */
#include "tn15/gfx/pointer.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/run_on_machine.h"
#include "tn15/gfx/display.h"
#include "tn15/gfx/mouse.h"

namespace tn15 {
namespace {

using fixture::CallsNamed;
using fixture::MakeMachine;
using fixture::RunOnMachine;

// A 16 x 16 shape: an L of colour `ink` along the left and top edges.
std::vector<uint8_t> Shape(uint8_t ink) {
    std::vector<uint8_t> shape(kPointerImageBytes, 0);
    SetImageSize(shape.data(), 16, 16);
    for (int i = 0; i < 16; ++i) {
        // Index i walks the top row and i * 16 the left column: i = 2 sets pixels 2 and 32. All
        // other pixels stay 0, which is drawn as transparent.
        ImagePixels(shape.data())[i] = ink;
        ImagePixels(shape.data())[i * 16] = ink;
    }
    return shape;
}

std::vector<uint8_t> Page0(const Machine& m) {
    // The result is a copy, so a snapshot keeps its content while later calls draw. Its 640 * 400
    // = 256,000 bytes end where the second page begins.
    const auto memory = VideoMemory(m);
    return {memory.begin(), memory.begin() + 640 * 400};
}

uint8_t Pixel(const Machine& m, int x, int y) { return VideoMemory(m)[y * 640 + x]; }

// The interface's set-up: mode 100h, a grey background, the range that keeps the pointer on
// the page, the pointer installed with a shape.
void SetUpInterface(Machine& m, Display& d, uint8_t ink = 50) {
    // A failed ASSERT returns from this helper alone; the calling test goes on.
    ASSERT_EQ(SetVesaMode(m, d.vesa, 0x100, true), 0);
    WaitRetrace(m);  // the host maps its pointer through the frame shown
    FillBox(m, d.vesa, 0, 0, 639, 399, 9);
    // Mouse units run four to a pixel, so the limits are 2496 / 4 = 624 and 1536 / 4 = 384. A 16 x
    // 16 shape there still ends on column 639 and row 399.
    SetMouseRange(m, 0, 0, 2496, 1536);
    InstallPointer(m, d);
    const auto shape = Shape(ink);
    // This must follow InstallPointer, since a shape set before it is not kept. The 3 and 1 are
    // the hot point's offset inside the shape.
    SetPointerShape(m, d, shape.data(), 3, 1);
    SetMousePosition(m, 1280, 800);
}

TEST(Pointer, FollowsTheMouseWithoutLeavingATrace) {
    auto m = MakeMachine();
    Display d;
    std::vector<uint8_t> background, moved, hidden;
    RunOnMachine(*m, [&](Machine& mm) {
        SetUpInterface(mm, d);
        background = Page0(mm);
        ShowPointer(mm, d);
        // The set-up placed the mouse at (1280, 800), and 1280 / 4 = 320, 800 / 4 = 200.
        EXPECT_EQ(d.pointer.pointer_x, 320);
        EXPECT_EQ(d.pointer.pointer_y, 200);
        EXPECT_EQ(Pixel(mm, 320, 200), 50);
        EXPECT_EQ(Pixel(mm, 321, 201), 9);  // transparent inside
        SetHostMouse(mm, 100, 50);
        InPort(mm, 0x3DA);  // any call delivers the movement
        EXPECT_EQ(d.pointer.pointer_x, 100);
        EXPECT_EQ(d.pointer.pointer_y, 50);
        moved = Page0(mm);
        HidePointer(mm, d);
        hidden = Page0(mm);
    });
    EXPECT_EQ(moved[50 * 640 + 100], 50);
    EXPECT_EQ(moved[200 * 640 + 320], 9);
    EXPECT_EQ(hidden, background);
}

// A second show that saved the covered area again would store the pointer itself as background,
// and the last hide would then leave it on the page. The single int33/14 call shows that the
// repeated install did not exchange the handler again.
TEST(Pointer, RepeatedCallsChangeNothing) {
    auto m = MakeMachine();
    Display d;
    RunOnMachine(*m, [&](Machine& mm) {
        SetUpInterface(mm, d);
        InstallPointer(mm, d);
        EXPECT_EQ(CallsNamed(mm, "int33/14").size(), 1u);
        const auto background = Page0(mm);
        HidePointer(mm, d);
        EXPECT_EQ(Page0(mm), background);
        ShowPointer(mm, d);
        const auto shown = Page0(mm);
        ShowPointer(mm, d);
        EXPECT_EQ(Page0(mm), shown);
        HidePointer(mm, d);
        HidePointer(mm, d);
        EXPECT_EQ(Page0(mm), background);
    });
}

TEST(Pointer, InstallRegistersTheHandlerAndTheMickeyRatio) {
    auto m = MakeMachine();
    Display d;
    RunOnMachine(*m, [&](Machine& mm) {
        // Clearing the log first lets the counts below cover InstallPointer alone.
        ClearCallLog(mm);
        InstallPointer(mm, d);
        EXPECT_TRUE(d.pointer.installed);
        EXPECT_FALSE(d.pointer.visible);
    });
    const auto exchange = CallsNamed(*m, "int33/14");
    ASSERT_EQ(exchange.size(), 1u);
    EXPECT_EQ(exchange[0].b, 1u);  // CX: event mask 1
    const auto ratio = CallsNamed(*m, "int33/0F");
    ASSERT_EQ(ratio.size(), 1u);
    EXPECT_EQ(ratio[0].b, 4u);
    EXPECT_EQ(ratio[0].c, 4u);
}

TEST(Pointer, MovementWithinOneScreenPixelDrawsNothing) {
    auto m = MakeMachine();
    Display d;
    RunOnMachine(*m, [&](Machine& mm) {
        SetUpInterface(mm, d);
        ShowPointer(mm, d);
        const auto shown = Page0(mm);
        ClearCallLog(mm);
        // The handler is called directly here, with the position in mouse units: 1283 / 4 and 803
        // / 4 round down to 320 and 200. The later 1284 is the first value that gives column 321.
        PointerMoved(&d, 1, 0, 1283, 803);  // still pixel (320, 200)
        EXPECT_EQ(Page0(mm), shown);
        EXPECT_TRUE(CallLog(mm).empty());
        PointerMoved(&d, 1, 0, 1284, 800);
        EXPECT_EQ(d.pointer.pointer_x, 321);
    });
}

TEST(Pointer, HandlerDoesNothingWhileHidden) {
    auto m = MakeMachine();
    Display d;
    RunOnMachine(*m, [&](Machine& mm) {
        SetUpInterface(mm, d);
        const auto background = Page0(mm);
        PointerMoved(&d, 1, 0, 400, 400);
        EXPECT_EQ(Page0(mm), background);
        // The set-up moved the mouse to pixel (320, 200), yet the stored position is still 0: it
        // is not updated while the pointer is hidden.
        EXPECT_EQ(d.pointer.pointer_x, 0);
    });
}

TEST(Pointer, NewShapeWhileVisibleLeavesNoTraceOfTheOld) {
    auto m = MakeMachine();
    Display d;
    RunOnMachine(*m, [&](Machine& mm) {
        SetUpInterface(mm, d, 50);
        const auto background = Page0(mm);
        ShowPointer(mm, d);
        const auto other = Shape(77);
        // The old shape has to be taken off the page before the new one is drawn. Otherwise the
        // new one would save pixels of colour 50 as background, and the hide below would put them
        // back.
        SetPointerShape(mm, d, other.data(), 3, 1);
        EXPECT_TRUE(d.pointer.visible);
        EXPECT_EQ(Pixel(mm, 320, 200), 77);
        HidePointer(mm, d);
        EXPECT_EQ(Page0(mm), background);
    });
}

TEST(Pointer, ShapeSetBeforeInstallIsNotStored) {
    auto m = MakeMachine();
    Display d;
    RunOnMachine(*m, [&](Machine& mm) {
        ASSERT_EQ(SetVesaMode(mm, d.vesa, 0x100, true), 0);
        FillBox(mm, d.vesa, 0, 0, 639, 399, 9);
        const auto shape = Shape(50);
        SetPointerShape(mm, d, shape.data(), 3, 1);
        EXPECT_EQ(d.pointer.hot_x, 0);
        InstallPointer(mm, d);
        SetMousePosition(mm, 400, 400);
        ShowPointer(mm, d);
        // The empty initial shape draws nothing.
        EXPECT_EQ(Pixel(mm, 100, 100), 9);
    });
}

// The tested point is the pointer position plus the hot point, (100 + 3, 50 + 1) = (103, 51), and
// the box corners are inclusive. No machine is needed, because only the Display is read.
TEST(Pointer, PointerInTestsTheHotPoint) {
    Display d;
    d.pointer.pointer_x = 100;
    d.pointer.pointer_y = 50;
    d.pointer.hot_x = 3;
    d.pointer.hot_y = 1;
    EXPECT_TRUE(PointerIn(d, 103, 51, 103, 51));
    EXPECT_FALSE(PointerIn(d, 100, 50, 100, 50));
    EXPECT_FALSE(PointerIn(d, 104, 51, 110, 60));
    EXPECT_TRUE(PointerIn(d, -5, -5, 103, 51));
    EXPECT_FALSE(PointerIn(d, 0, 52, 639, 399));
}

TEST(Pointer, StaysOnThePageAtTheLowerRightLimit) {
    auto m = MakeMachine();
    Display d;
    RunOnMachine(*m, [&](Machine& mm) {
        SetUpInterface(mm, d);
        ShowPointer(mm, d);
        // The host asks for the page's last pixel, but the mouse range stops the pointer at (624,
        // 384), so both ends of the L remain visible.
        SetHostMouse(mm, 639, 399);
        InPort(mm, 0x3DA);
        EXPECT_EQ(d.pointer.pointer_x, 624);
        EXPECT_EQ(d.pointer.pointer_y, 384);
        EXPECT_EQ(Pixel(mm, 624, 384), 50);
        EXPECT_EQ(Pixel(mm, 639, 384), 50);
        EXPECT_EQ(Pixel(mm, 624, 399), 50);
        EXPECT_EQ(Pixel(mm, 623, 384), 9);
    });
}

TEST(Pointer, AfterRemoveTheDriverCallsNoHandler) {
    auto m = MakeMachine();
    Display d;
    RunOnMachine(*m, [&](Machine& mm) {
        SetUpInterface(mm, d);
        const auto background = Page0(mm);
        ShowPointer(mm, d);
        RemovePointer(mm, d);
        EXPECT_FALSE(d.pointer.installed);
        EXPECT_EQ(Page0(mm), background);
        SetHostMouse(mm, 10, 10);
        InPort(mm, 0x3DA);
        ShowPointer(mm, d);  // not installed: nothing
        EXPECT_EQ(Page0(mm), background);
    });
    const auto exchange = CallsNamed(*m, "int33/14");
    ASSERT_EQ(exchange.size(), 2u);
    // The second exchange is the removal: an event mask of 0 asks the driver for no events.
    EXPECT_EQ(exchange[1].b, 0u);
}

TEST(Pointer, FixedCopyStaysWhileTheMouseMoves) {
    auto m = MakeMachine();
    Display d;
    RunOnMachine(*m, [&](Machine& mm) {
        SetUpInterface(mm, d);
        const auto background = Page0(mm);
        ShowPointer(mm, d);
        HidePointer(mm, d);
        // The fixed copy is drawn while the real pointer is hidden, so the movement that follows
        // changes neither place.
        DrawFixedPointer(mm, d);
        SetHostMouse(mm, 10, 10);
        InPort(mm, 0x3DA);
        EXPECT_EQ(Pixel(mm, 320, 200), 50);
        EXPECT_EQ(Pixel(mm, 10, 10), 9);
        RemoveFixedPointer(mm, d);
        EXPECT_EQ(Page0(mm), background);
    });
}

}  // namespace
}  // namespace tn15
