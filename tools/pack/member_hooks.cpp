/*
 * Sets the two tune converters and leaves the other hooks null.
 */
#include "tools/pack/member_hooks.h"

#include "tools/tunes/tune_compile.h"

MemberHooks BuiltInMemberHooks() {
    MemberHooks hooks;
    hooks.compile_tune = CompileTuneFile;
    hooks.tune_to_text = TuneToText;
    return hooks;
}
