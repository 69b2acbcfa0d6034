// The sample issue's makers: tnpack's own, plus the scene painters and the interface generator
// that draw this issue's pictures and TNTHINGS.DAT from their recipes.
#pragma once

#include "tools/pack/member_hooks.h"

MemberHooks SampleIssueHooks();
