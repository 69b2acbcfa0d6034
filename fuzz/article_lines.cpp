// The line cutter of article members, which both editions share: the chain read through blocks of
// any size (the graphics edition's 4,096 bytes, the text edition's 8,096, and odd ones that split
// a carriage return from its line feed) holds the same lines as the member cut in one piece.
// Every block is a read through the machine's DOS: the blocks of one to three bytes, which put
// each boundary between every two bytes, take a member of up to 16 bytes, and a longer one for
// one input in 64 (its size chooses).
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "pack/article_member.h"

namespace {

void* Allocate(Machine& m, uint32_t size_bytes) {
    void* block = HeapAlloc(m, size_bytes);
    if (block == nullptr) Halt(m, 203, "Runtime error 203: heap overflow");
    return block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> member(data, size);
    std::vector<std::string> whole;
    ArticleLineCutter cutter;
    size_t position = 0;
    ShortString<kMaxTextLine> line;
    while (NextArticleLine(cutter, member, position, true, line)) {
        if (whole.size() < static_cast<size_t>(kMaxArticleLines)) whole.emplace_back(AsView(line));
    }
    if (whole.empty()) whole.emplace_back();

    fuzz::WriteFile("TN15.DAT", fixture::BuildPack({{"A.DAT", {member.begin(), member.end()}}}));
    MachineConfig config;
    config.heap_kb = 640;
    Machine& m = fuzz::CleanMachine(config);
    fuzz::Run(m, [&](Machine& machine) {
        PackDirectory pack;
        ReadPackDirectory(machine, pack);
        const uint32_t heap = HeapMemAvail(machine);
        std::vector<uint8_t> buffer(8096);
        const bool tiny_blocks = size <= 16 || size % 64 == 0;
        for (size_t block : {size_t{4096}, size_t{8096}, size_t{255}, size_t{256}, size_t{1}, size_t{2}, size_t{3}}) {
            if (block < 4 && !tiny_blocks) break;
            DosHandle file = -1;
            OpenPackMember(machine, pack, file, "A.DAT");
            ArticleLines lines = ReadArticleLines(machine, file, pack.entries[1].size_bytes,
                                                  std::span(buffer).first(block), Allocate);
            DosClose(machine, file);
            size_t n = 0;
            for (const LineNode* node = lines.first; node != nullptr; node = node->next, ++n) {
                if (n >= whole.size() || AsView(node->text) != whole[n])
                    fuzz::Finding("blocks of " + std::to_string(block) + " bytes cut line " +
                                  std::to_string(n + 1) + " otherwise");
            }
            if (n != whole.size() || lines.count != static_cast<int16_t>(n))
                fuzz::Finding("blocks of " + std::to_string(block) + " bytes give another line count");
            FreeArticleLines(machine, lines);
            if (HeapMemAvail(machine) != heap) fuzz::Finding("the chain's blocks are not all freed");
        }
    });
    return 0;
}
