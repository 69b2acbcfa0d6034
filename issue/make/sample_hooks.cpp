/*
 * Takes the built-in hooks and overrides two of them, so every other hook stays built in.
 */
#include "issue/make/sample_hooks.h"

#include "issue/make/art/things_gen.h"
#include "issue/make/pictures/picture_gen.h"

MemberHooks SampleIssueHooks() {
    MemberHooks hooks = BuiltInMemberHooks();
    hooks.make_things = MakeThings;
    hooks.paint_picture = PaintPicture;
    return hooks;
}
