// A hang-up (the terminal or SSH session closed) is an orderly leave, as SIGTERM is: what the
// program saves on its way out is saved, headless and in a window.
#include <gtest/gtest.h>

#include "tests/faults/program_runs.h"
#include "tests/support/under_xvfb.h"

namespace faults_test {
namespace {

// A session that sets bookmark 1 and then shows that it is ready for the signal.
struct Session {
    const Edition& edition;
    std::string script;
    const char* ready;  // the capture the script takes when it is
    const char* saved;  // the file that holds the bookmark
};
const Session kSessions[] = {
    {kGraphics,
     "wait 1000\nkey Enter\nwait 1000\nkey Space\nwait 1000\nkey Enter\nwait 1500\nkey Ctrl+F1\nwait 300\n"
     "screenshot ready.png\n",
     "ready.png", "TN15.CFG"},
    {kText, "wait 500\nkey Down\nkey Enter\nwait 500\nkey Ctrl+F1\nwait 300\ntextdump ready.txt\n", "ready.txt",
     "TN15.KJL"},
};

TEST(LeaveSignals, HangUpSavesWhatQuitSavesHeadless) {
    const Folder folder("sighup_headless");
    WriteCompleteIssue(folder / "TN15.DAT");
    for (const Session& session : kSessions) {
        SCOPED_TRACE(session.edition.name);
        std::string saved[2];
        for (bool hang_up : {false, true}) {
            const fs::path dir = folder / (std::string(session.edition.name) + (hang_up ? "_hup" : "_quit"));
            fs::create_directories(dir);
            fs::create_symlink(folder / "TN15.DAT", dir / "TN15.DAT");
            WriteText(dir / "session.txt", session.script + (hang_up ? "" : "quit\n"));
            // After the script the program waits at the article; machine time runs fast there,
            // so the run is given a day of it to take the signal in.
            const std::string command = HeadlessCommand(session.edition, dir, dir / "session.txt",
                                                        "--time-limit 86400000") +
                                        " 2>" + Quoted((dir / "stderr.txt").string());
            const std::string ready = Quoted((dir / session.ready).string());
            const int code = RunScript(dir / "run.sh", hang_up ? command + " &\npid=$!\n"
                                                                 "i=0; while [ ! -e " + ready + " ] && [ $i -lt 2000 ]; do sleep 0.01; i=$((i+1)); done\n"
                                                                 "kill -HUP $pid\nwait $pid\n"
                                                               : command + "\n");
            EXPECT_EQ(code, 0) << (hang_up ? "129: ended by the hang-up" : "");
            EXPECT_EQ(ReadText(dir / "stderr.txt"), "");
            saved[hang_up] = ReadText(dir / session.saved);
        }
        EXPECT_FALSE(saved[0].empty());
        EXPECT_EQ(saved[1], saved[0]) << session.saved << " holds the bookmark after the hang-up";
    }
}

TEST(LeaveSignals, HangUpSavesTheBookmarksOfAWindowedProgram) {
    if (!xvfb::HaveXvfbAndXdotool()) GTEST_SKIP() << "Xvfb or xdotool missing";
    const Folder folder("sighup_window");
    WriteCompleteIssue(folder / "TN15.DAT");
    const std::string program = Quoted(TN15B_EXE) + " --scale 1 --dir " + Quoted(folder.path().string()) +
                                " S N 1 2>" + Quoted((folder / "stderr.txt").string());
    const int code = xvfb::RunInWindow(folder.path(), program, "tn15b, text edition",
                                       "step 'xdotool key Down Return' 'Zsetonok (credits)'\n"
                                       // The bookmark leaves the screen as it is: the next key that
                                       // scrolls shows that it has been taken.
                                       "mark; xdotool key ctrl+F1 Down; new_frame\n"
                                       "kill -HUP $pid");
    ASSERT_EQ(code, 0) << "129: ended by the hang-up";
    EXPECT_EQ(ReadText(folder / "TN15.KJL").substr(0, 5), std::string("\x02\x01\x00\x00\x00", 5))
        << "bookmark 1 at item 2, line 1";
    EXPECT_EQ(ReadText(folder / "stderr.txt"), "");
}

}  // namespace
}  // namespace faults_test
