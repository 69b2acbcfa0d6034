// Issue manifests through tnpack: any text parsed or refused with its line, and every entry of a
// manifest that parses written back as a line that parses to the same entry.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "tools/pack/manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Manifest manifest;
    std::string error;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!ParseManifest(text, "issue", "manifest.txt", manifest, error)) {
        if (error.empty()) fuzz::Finding("a refused manifest without a reason");
        return 0;
    }
    for (const ManifestEntry& entry : manifest.entries) {
        if (entry.name.size() > kMaxMemberName) fuzz::Finding("a member name longer than 12");
        Manifest again;
        if (!ParseManifest(FormatManifestLine(entry), "issue", "line", again, error) ||
            again.entries.size() != 1)
            fuzz::Finding("a written line does not parse: " + error);
        const ManifestEntry& back = again.entries.front();
        if (back.name != entry.name || back.kind != entry.kind || back.source != entry.source)
            fuzz::Finding("the line " + FormatManifestLine(entry) + " parses to another entry");
    }
    return 0;
}
