/*
 * Formats the listing line of a member and checks a loaded pack as a whole. The check first looks
 * up the names the programs use, then examines each member that a lookup by name would reach, and
 * last weighs those members together for article length.
 */
#include "tools/pack/pack_report.h"

#include <cstdio>

#include "tools/pack/manifest.h"
#include "tools/pack/member_checks.h"
#include "tools/pack/named_members.h"

// `entry` counts from 1 and must exist in the directory.
std::string ListLine(const PackDirectory& directory, uint16_t entry, std::span<const uint8_t> bytes) {
    const PackEntry& e = directory.entries[entry];
    const std::string_view name = AsView(e.name);
    char head[64];
    std::snprintf(head, sizeof head, "%3u  %-14s %10u %9u  ", static_cast<unsigned>(entry),
                  EscapeMemberName(name).c_str(), static_cast<unsigned>(e.offset),
                  static_cast<unsigned>(e.size_bytes));
    return head + DescribeMember(name, bytes);
}

CheckReport CheckPack(const PackFile& pack) {
    CheckReport report;
    for (const NamedMember& named : MembersTheProgramsName())
        if (FindPackMember(pack.directory, named.name) == 0)
            report.missing.push_back(named.name + " (" + named.named_by + ")");
    // Views into `pack`, not copies, gathered because the length warnings need the members
    // together.
    std::vector<MemberView> views;
    for (uint16_t i = 1; i <= pack.directory.count; ++i) {
        const std::string_view name = AsView(pack.directory.entries[i].name);
        // Only the entry the programs open counts when a name is there twice.
        if (FindPackMember(pack.directory, name) != i) continue;
        views.push_back({name, MemberBytes(pack, i)});
        for (const std::string& problem : CheckMember(name, KindByName(name), MemberBytes(pack, i)))
            report.problems.push_back(EscapeMemberName(name) + ": " + problem);
    }
    report.warnings = ArticleLengthWarnings(views);
    return report;
}
