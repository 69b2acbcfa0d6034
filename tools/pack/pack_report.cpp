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

bool CheckPack(const PackDirectory& directory, const MemberReader& read, CheckReport& report,
               std::string& error) {
    report = {};
    for (const NamedMember& named : MembersTheProgramsName())
        if (FindPackMember(directory, named.name) == 0)
            report.missing.push_back(named.name + " (" + named.named_by + ")");
    // Members are read one at a time; only what the length warnings weigh together (articles,
    // tunes, pictures) is kept, plain data is let go as soon as it is checked.
    std::vector<std::vector<uint8_t>> kept;
    std::vector<std::string> kept_names;
    kept.reserve(directory.count);
    kept_names.reserve(directory.count);
    std::vector<uint8_t> bytes;
    for (uint16_t i = 1; i <= directory.count; ++i) {
        const std::string_view name = AsView(directory.entries[i].name);
        // Only the entry the programs open counts when a name is there twice.
        if (FindPackMember(directory, name) != i) continue;
        if (!read(i, bytes, error)) return false;
        const MemberKind kind = KindByName(name);
        for (const std::string& problem : CheckMember(name, kind, bytes))
            report.problems.push_back(EscapeMemberName(name) + ": " + problem);
        if (kind == MemberKind::Raw) continue;
        kept.push_back(std::move(bytes));
        kept_names.emplace_back(name);
        bytes = {};
    }
    std::vector<MemberView> views;
    for (std::size_t i = 0; i < kept.size(); ++i) views.push_back({kept_names[i], kept[i]});
    report.warnings = ArticleLengthWarnings(views);
    return true;
}

CheckReport CheckPack(const PackFile& pack) {
    CheckReport report;
    std::string ignored;
    CheckPack(pack.directory, MemberReaderOf(pack), report, ignored);
    return report;
}
