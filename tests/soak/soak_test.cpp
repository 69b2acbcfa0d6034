// Soak runs of both editions on one headless machine each: every article opened and paged to its
// end, every picture shown, every tune switched to in the jukebox, the settings changed, round
// after round. The machine's heap is back to its figure after each article and screen, and the
// host process holds no more memory after the last round than after the first.
//
// The short form (the suite's) makes two rounds; TN_SOAK_HOURS=H makes rounds until H hours of
// machine time have passed, with every tune in the jukebox playing for 20 seconds.
#include <gtest/gtest.h>

#include <memory>

#include "soak_driver.h"
#include "tn15/article.h"
#include "tn15/jukebox.h"
#include "tn15/main_loop.h"
#include "tn15/settings_screen.h"
#include "tn15/state.h"
#include "tn15b/article_reader.h"
#include "tn15b/startup.h"
#include "tn15b/text_main_loop.h"
#include "tn15b/text_state.h"

namespace {

using namespace soak;

// The host may hold a little more after the last round (strings of different lengths, a vector
// grown once); a leak of an article's or a picture's worth per round would be far above this.
constexpr size_t kHostSlackBytes = 256 * 1024;

class SoakTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("tn_soak_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        members_ = SoakIssue(TN_PACK_FILE, std::filesystem::path(TN_SOURCE_DIR) / "fuzz/corpus/tune_text/tune_small.txt");
        fixture::WriteIssue(dir_, members_);
        length_ = SoakLength();
    }
    void TearDown() override {
        if (!HasFailure()) std::filesystem::remove_all(dir_);
    }

    MachinePtr NewMachine(bool graphics) {
        MachineConfig config;
        config.dir = dir_.string();
        config.vesa = graphics;
        config.seed_set = true;
        config.seed = 7;
        // The long form gets an hour beyond its target because a round begun just before the
        // target still runs to its end: two hours give 7,200,000 + 3,600,000 = 10,800,000 ms. The
        // short form has one hour for its two rounds.
        config.time_limit_ms = length_.long_form
                                   ? static_cast<uint32_t>(length_.machine_us / 1000 + 3'600'000)
                                   : 3'600'000;
        return CreateMachine(config);
    }

    // Page by page to the end of an article of `lines` lines, a few steps back, then Esc.
    std::vector<uint16_t> PagingKeys(int lines, int page_step) const {
        std::vector<uint16_t> keys;
        // One PgDn for each page step that starts before the last line: 40 lines at a step of 15
        // give three (1, 16, 31), at a step of 20 two (1, 21), and a one-line article none.
        for (int top = 1; top < lines; top += page_step) keys.push_back(key::kPgDn);
        for (uint16_t k : {key::kDown, key::kUp, key::kPgUp, key::kEnd, key::kHome}) keys.push_back(k);
        keys.push_back(key::kEsc);
        return keys;
    }

    // Two rounds are the minimum in either form, since the host memory check compares the end of
    // the run with the end of the first round. The time is looked at between rounds, never inside
    // one.
    bool MoreRounds(Machine& m, int rounds_done) const {
        if (length_.long_form) return MachineTimeUs(m) < length_.machine_us || rounds_done < 2;
        return rounds_done < 2;
    }

    void CheckHostMemory(size_t after_first_round) {
        const size_t now = LiveHostBytes();
        // The message's unsigned difference cannot wrap: it is worked out only when the check
        // fails, and then now is the larger figure.
        EXPECT_LE(now, after_first_round + kHostSlackBytes)
            << "the host holds " << (now - after_first_round) << " bytes more than after the first round";
    }

    std::filesystem::path dir_;
    std::vector<fixture::Member> members_;
    Length length_;
    Driver driver_;
};

RunOutcome RunBody(Machine& m, const std::function<void(Machine&)>& body) {
    static const std::function<void(Machine&)>* current = nullptr;
    // The static pointer serves one body at a time, and the body must stay alive until RunProgram
    // returns.
    current = &body;
    return RunProgram(m, [](Machine& machine, const std::vector<std::string>&) { (*current)(machine); }, {});
}

// The jukebox's radio buttons and the settings screen's choices, as the screens lay them out.
struct Place {
    int x, y;
};
// Tune 0, the silent choice, stands alone above two columns of five: tune 3 is at (50, 226), and
// tune 7, second in the right column, at (370, 194).
Place TuneButton(int tune) {
    if (tune == 0) return {230, 98};
    if (tune <= 5) return {50, 32 * tune + 130};
    return {370, 32 * (tune - 5) + 130};
}
Place FontButton(int i) { return {50, 32 * i + 130}; }
// Here j picks the row and p the column: (1, 3) is at (586, 226).
Place MapButton(int j, int p) { return {32 * p + 490, 32 * j + 194}; }
Place SliderAt(int k, int x) { return {x, 22 * k + 72}; }

// Input is queued before each screen is called, because the call returns only when the screen is
// left. An empty queue afterwards shows that the screen did not end early, and an equal heap
// figure that it gave its memory back. A failed ASSERT leaves just the body, so the checks after
// RunBody still run.
TEST_F(SoakTest, GraphicsEditionRoundAfterRound) {
    MachinePtr m = NewMachine(true);
    driver_.Attach(*m);
    driver_.Keys({key::kEnter, key::kSpace});
    int rounds = 0;
    const RunOutcome outcome = RunBody(*m, [&](Machine& machine) {
        auto state = std::make_unique<tn15::Tn15State>();
        bool settings_ready = false;
        tn15::StartUp(machine, *state, settings_ready);
        ASSERT_TRUE(driver_.Done());
        size_t after_first_round = 0;
        while (MoreRounds(machine, rounds)) {
            for (uint8_t item : fixture::ArticleItems()) {
                const std::string member = fixture::ArticleMemberName(item);
                const uint32_t heap = HeapMemAvail(machine);
                for (uint16_t k : PagingKeys(ArticleLineCount(members_, member), 15)) driver_.Key(k);
                tn15::LoadArticle(machine, *state, member, item, true, 1);
                ASSERT_TRUE(driver_.Done()) << "item " << int{item} << " left keys unread";
                ASSERT_EQ(HeapMemAvail(machine), heap) << "after item " << int{item};
            }
            for (int item = 1; item <= kContentItems; ++item) {
                const ItemKind kind = state->content[item].kind;
                if (kind != ItemKind::Picture && kind != ItemKind::PictureSeries) continue;
                const uint32_t heap = HeapMemAvail(machine);
                driver_.Keys({key::kSpace});
                // A series takes three Space keys in all, a single picture one.
                if (kind == ItemKind::PictureSeries) driver_.Keys({key::kSpace, key::kSpace});
                tn15::ActOnItem(machine, *state, static_cast<uint8_t>(item));
                ASSERT_TRUE(driver_.Done()) << "picture item " << item;
                ASSERT_EQ(HeapMemAvail(machine), heap) << "after picture item " << item;
            }
            const auto rounded = [](uint32_t bytes) { return (bytes + 7) / 8 * 8; };
            // The jukebox is left silent, which frees the module and the player's state block if
            // there is one. The figure expected afterwards is therefore today's free memory plus
            // both sizes, each rounded up to the heap's 8-byte units: 13 bytes count as 16.
            const uint32_t heap_before_music =
                HeapMemAvail(machine) + rounded(state->music.module_size_bytes) +
                (state->music.state_block ? rounded(sizeof(tn15::PlayerState)) : 0);
            // Covers all ten tunes, the same tune chosen twice running, and silence both followed
            // by a new tune and chosen last. The final 0 is what the kSilent check and the heap
            // figure below rely on.
            for (int tune : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 3, 0, 4, 0}) {
                const Place p = TuneButton(tune);
                driver_.Click(p.x, p.y);
                driver_.Pause(length_.long_form ? 20'000 : 1'500);
            }
            driver_.Key(key::kEsc);
            tn15::Jukebox(machine, *state);
            ASSERT_TRUE(driver_.Done());
            EXPECT_EQ(state->music.current_tune, tn15::kSilent);
            ASSERT_EQ(HeapMemAvail(machine), heap_before_music) << "after the jukebox";

            const uint32_t heap = HeapMemAvail(machine);
            for (int font : {0, 3, 5, 1, 4, 2}) driver_.Click(FontButton(font).x, FontButton(font).y);
            // The first loop clicks the reversed order, row 1 to column 3, row 2 to 2 and row 3 to
            // 1; the second clicks each row's own column. Its result is the {1, 2, 3} checked
            // below, just as font 2 is the last font clicked.
            for (int j = 1; j <= 3; ++j) driver_.Click(MapButton(j, 4 - j).x, MapButton(j, 4 - j).y);
            for (int j = 1; j <= 3; ++j) driver_.Click(MapButton(j, j).x, MapButton(j, j).y);
            for (int k = 1; k <= 3; ++k) driver_.Click(SliderAt(k, 500 + 30 * k).x, SliderAt(k, 0).y);
            driver_.Key(key::kEsc);
            tn15::SettingsScreen(machine, *state);
            ASSERT_TRUE(driver_.Done());
            EXPECT_EQ(state->settings.font_number, 2);
            EXPECT_EQ(state->settings.channel_order, (std::array<uint8_t, 3>{1, 2, 3}));
            ASSERT_EQ(HeapMemAvail(machine), heap) << "after the settings screen";

            ++rounds;
            // The baseline waits for a full round, so memory that is taken once and kept does not
            // count as growth. The final check runs inside the body too, while the state is still
            // allocated as it was here.
            if (rounds == 1) after_first_round = LiveHostBytes();
        }
        CheckHostMemory(after_first_round);
    });
    EXPECT_FALSE(outcome.timed_out) << outcome.reason;
    EXPECT_TRUE(outcome.reason.empty()) << outcome.reason;
    EXPECT_GE(rounds, 2);
}

TEST_F(SoakTest, TextEditionRoundAfterRound) {
    MachinePtr m = NewMachine(false);
    driver_.Attach(*m);
    driver_.Keys({key::kSpace});
    int rounds = 0;
    const RunOutcome outcome = RunBody(*m, [&](Machine& machine) {
        auto state = std::make_unique<tn15b::Tn15bState>(machine);
        ReadPackDirectory(machine, state->pack);
        tn15b::StartUp(*state, {"S", "V", "1"});
        ASSERT_TRUE(driver_.Done());
        size_t after_first_round = 0;
        while (MoreRounds(machine, rounds)) {
            for (uint8_t item : fixture::ArticleItems()) {
                const std::string member = fixture::ArticleMemberName(item);
                const uint32_t heap = HeapMemAvail(machine);
                std::vector<uint16_t> keys = PagingKeys(ArticleLineCount(members_, member), 20);
                if (!tn15b::ArticlePicture(member).empty()) {
                    // The keys go in front of the closing Esc, giving Home, K, Space, Esc: the
                    // picture is opened and left again while the article is still on the screen.
                    keys.insert(keys.end() - 1, {key::kSmallK, key::kSpace});
                }
                for (uint16_t k : keys) driver_.Key(k);
                tn15b::OpenArticle(*state, member, item, true, 1);
                ASSERT_TRUE(driver_.Done()) << "item " << int{item} << " left keys unread";
                ASSERT_EQ(HeapMemAvail(machine), heap) << "after item " << int{item};
            }
            for (int item = 1; item <= tn15b::kContentRecords; ++item) {
                const ItemKind kind = state->content[item].kind;
                const bool picture = kind == ItemKind::Picture || kind == ItemKind::PictureSeries;
                const bool setting = kind == ItemKind::CharacterSet || kind == ItemKind::Background ||
                                     kind == ItemKind::DefaultColours || kind == ItemKind::Menu10;
                // Other kinds are passed over; articles had their turn in the loop above. The
                // setting items get no keys, so they have to return without waiting for one, while
                // a picture needs its Space.
                if (!picture && !setting) continue;
                const uint32_t heap = HeapMemAvail(machine);
                if (picture) driver_.Keys({key::kSpace});
                if (kind == ItemKind::PictureSeries) driver_.Keys({key::kSpace, key::kSpace});
                tn15b::ActOnItem(*state, static_cast<uint8_t>(item));
                ASSERT_TRUE(driver_.Done()) << "item " << item;
                ASSERT_EQ(HeapMemAvail(machine), heap) << "after item " << item;
            }
            ++rounds;
            if (rounds == 1) after_first_round = LiveHostBytes();
        }
        CheckHostMemory(after_first_round);
    });
    EXPECT_FALSE(outcome.timed_out) << outcome.reason;
    EXPECT_TRUE(outcome.reason.empty()) << outcome.reason;
    EXPECT_GE(rounds, 2);
}

}  // namespace
