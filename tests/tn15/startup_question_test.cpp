// The start-up questions of both editions as the hosts find them on the screen (for the browser's
// answer buttons and hint line): each question while it waits, none once it is answered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/bios_keys.h"
#include "host/key_names.h"
#include "host/startup_question.h"
#include "tests/host/test_files.h"
#include "tests/support/fixture_issue.h"
#include "tn15/tn15.h"
#include "tn15b/tn15b.h"

namespace tn15_test {
namespace {

struct Step {
    StartupQuestion expected;  // on the screen half a second after the previous answer
    uint16_t answer;           // the key then given, 0 for none (the run is asked to leave)
};

std::vector<StartupQuestion> QuestionsSeen(ProgramMain program, const std::vector<Step>& steps) {
    const TempDir dir;
    fixture::WriteIssue(dir.path, fixture::IssueMembers());
    MachineConfig config;
    config.dir = dir.path.string();
    config.time_limit_ms = 60'000;
    MachinePtr machine = CreateMachine(config);
    std::vector<StartupQuestion> seen;
    uint64_t at = 0;
    for (const Step& step : steps) {
        at += 500'000;
        ScheduleHostWork(*machine, at, [&seen, step](Machine& m) {
            seen.push_back(QuestionOnScreen(CaptureFrame(m)));
            if (step.answer) PushKey(m, step.answer);
            else RequestLeave(m);
        });
    }
    RunProgram(*machine, program, {});
    return seen;
}

TEST(StartupQuestion, EachQuestionIsFoundWhileItWaits) {
    using enum StartupQuestion;
    EXPECT_EQ(QuestionsSeen(tn15::Tn15Main, {{Vesa, bios_keys::kEnter}, {None, 0}}),
              (std::vector{Vesa, None}));
    EXPECT_EQ(QuestionsSeen(tn15b::Tn15bMain,
                            {{Display, BiosCodeForChar('s')}, {Vga, BiosCodeForChar('n')}, {Font, BiosCodeForChar('0')}, {None, 0}}),
              (std::vector{Display, Vga, Font, None}));
}

TEST(StartupQuestion, AnOrdinaryTextScreenIsNoQuestion) {
    Frame frame;
    const std::string text = "C:\\TN> VGA vagy nem? ";
    std::copy(text.begin(), text.end(), frame.chars.begin() + 80);
    frame.cursor_row = 1;
    frame.cursor_column = static_cast<uint8_t>(text.size());
    frame.cursor_shown = false;  // the cursor is off: the program is not asking
    EXPECT_EQ(QuestionOnScreen(frame), StartupQuestion::None);
    frame.cursor_shown = true;
    EXPECT_EQ(QuestionOnScreen(frame), StartupQuestion::Vga);
    frame.cursor_column = 10;  // the prompt is behind the cursor, not before it
    EXPECT_EQ(QuestionOnScreen(frame), StartupQuestion::None);
}

}  // namespace
}  // namespace tn15_test
