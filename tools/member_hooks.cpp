/*
 * Supplies the tune compiler and tune-to-text function as member hooks.
 */
#include "tools/member_hooks.h"

#include "tools/tune_compile.h"

MemberHooks BuiltInMemberHooks() {
    MemberHooks hooks;
    hooks.compile_tune = CompileTuneFile;
    hooks.tune_to_text = TuneToText;
    return hooks;
}
