/*
 * Fills a hook table with the tune, interface-bitmap and picture makers linked into the tool,
 * leaving none empty.
 */
#include "tools/pack/member_hooks.h"

#include "tools/pictures/picture_gen.h"
#include "tools/art/things_gen.h"
#include "tools/tunes/tune_compile.h"

MemberHooks BuiltInMemberHooks() {
    MemberHooks hooks;
    hooks.compile_tune = CompileTuneFile;
    hooks.tune_to_text = TuneToText;
    hooks.make_things = MakeThings;
    hooks.paint_picture = PaintPicture;
    return hooks;
}
