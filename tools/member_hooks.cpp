#include "tools/member_hooks.h"

MemberHooks BuiltInMemberHooks() {
    MemberHooks hooks;
    return hooks;
}
