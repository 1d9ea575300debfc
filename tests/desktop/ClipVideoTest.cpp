// A clip of one ball, made by the real `crease --clip` from a checked-in recording (a
// returning player's innings, whose sixth ball goes for four), and read back with FFmpeg's
// own tools: ffprobe for the stream, ffmpeg to decode its first frame and to compare it with
// the replay's own picture of that frame. The frames the clip must span are worked out here
// from the game itself (its ball count and its fours), not from the clip's ball log.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "desktop/Script.h"
#include "support/GameTestSupport.h"

using namespace gametest;

namespace {

const std::string kRecording = std::string(CREASE_SCRIPTS_DIR) + "/clip_innings.txt";
constexpr uint64_t kSeed = 47;
constexpr double kClock = 1767225600;
constexpr int kBoundaryBall = 6;  // the recording's only boundary: a four
constexpr int kWidth = 568, kHeight = 320;

struct Exit {
    int status = -1;
    std::string out, err;
};

// Runs a shell command line, with its output and errors kept.
Exit shell(const std::string& command) {
    TempDir logs("crease-clip-logs");
    const std::string line =
        command + " >" + logs.file("out") + " 2>" + logs.file("err") + " </dev/null";
    const int status = std::system(line.c_str());
    Exit r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readFile(logs.file("out"));
    r.err = readFile(logs.file("err"));
    return r;
}

Exit clip(const std::string& recording, int ball, const std::string& out,
          const std::string& more = "") {
    return shell(std::string(CREASE_EXE) + " --clip '" + recording + "' --ball " +
                 std::to_string(ball) + " --out '" + out + "' " + more);
}

// Every name in a folder.
std::vector<std::string> names(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    return out;
}

// The frames in which the recording's boundary was bowled and scored, and the replay's picture of
// the first of them, read from the game as the recording replays.
struct Boundary {
    unsigned long bowled = 0, scored = 0;
};

Boundary replayBoundary(const std::string& screenshot) {
    TempDir data;
    desktop::SessionOptions o = options(data.path(), kClock, kSeed);
    o.width = kWidth;
    o.height = kHeight;
    desktop::Session s(o);
    EXPECT_TRUE(s.ok()) << s.error();
    Boundary boundary;
    int fours = 0;
    s.setFrameObserver([&](unsigned long frame) {
        GameLayer* layer = s.gameLayer();
        if (!layer) return;
        if (!boundary.bowled && layer->innings.balls == kBoundaryBall) {
            boundary.bowled = frame;
            std::string error;
            EXPECT_TRUE(s.saveScreenshot(screenshot, error)) << error;
        }
        if (boundary.bowled && !boundary.scored && layer->innings.fours > fours)
            boundary.scored = frame;
        fours = layer->innings.fours;
    });
    std::vector<nlohmann::json> dumps;
    std::string error;
    EXPECT_TRUE(s.runScript(readFile(kRecording), dumps, error)) << error;
    s.setFrameObserver(nullptr);
    return boundary;
}

TEST(ClipVideo, ABoundaryBecomesAnH264ClipOfItsFramesWhoseFirstFrameIsTheReplays) {
    TempDir dir("crease-clip");
    const std::string video = dir.file("four.mp4");
    const Exit made = clip(kRecording, kBoundaryBall, video,
                           "--window " + std::to_string(kWidth) + "x" + std::to_string(kHeight));
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.out, "wrote " + video + "\n");
    EXPECT_EQ(names(dir.path()), std::vector<std::string>{"four.mp4"}) << "a file left over";

    const Boundary boundary = replayBoundary(dir.file("replay.png"));
    ASSERT_GT(boundary.bowled, 0u);
    ASSERT_GT(boundary.scored, boundary.bowled);
    // From the delivery to the frame the ball leaves the field, and a second more.
    const unsigned long frames = boundary.scored - boundary.bowled + 1 + 60;

    const Exit probe = shell(
        "ffprobe -v error -select_streams v:0 -count_frames -show_entries "
        "stream=codec_name,pix_fmt,width,height,r_frame_rate,nb_read_frames "
        "-of default=noprint_wrappers=1 '" +
        video + "'");
    ASSERT_EQ(probe.status, 0) << probe.err;
    for (const std::string& want :
         {std::string("codec_name=h264"), std::string("pix_fmt=yuv420p"),
          "width=" + std::to_string(kWidth), "height=" + std::to_string(kHeight),
          std::string("r_frame_rate=60/1"), "nb_read_frames=" + std::to_string(frames)})
        EXPECT_NE(probe.out.find(want + "\n"), std::string::npos) << want << " in:\n" << probe.out;
    // The clip has no sound track.
    const Exit audio = shell(
        "ffprobe -v error -select_streams a -show_entries stream=index "
        "-of csv=p=0 '" +
        video + "'");
    EXPECT_EQ(audio.out, "");

    // Compared as the clip holds pictures: the replay's frame is turned into yuv420p (BT.709,
    // limited range) by FFmpeg itself. In RGB the halved colour planes alone cost any yuv420p
    // copy of this field (its crowd is fine coloured detail) about 31 dB; a neighbouring frame
    // of the clip scores under 34 dB here, its first frame over 40.
    const Exit psnr =
        shell("ffmpeg -v info -nostats -i '" + video + "' -i '" + dir.file("replay.png") +
              "' -lavfi '[0:v]trim=end_frame=1[a];"
              "[1:v]scale=out_color_matrix=bt709:out_range=tv,format=yuv420p[b];[a][b]psnr' "
              "-f null -");
    ASSERT_EQ(psnr.status, 0) << psnr.err;
    const size_t at = psnr.err.find(" average:");
    ASSERT_NE(at, std::string::npos) << psnr.err;
    const std::string value = psnr.err.substr(at + 9, psnr.err.find(' ', at + 9) - at - 9);
    const double db = value == "inf" ? 1e9 : std::strtod(value.c_str(), nullptr);
    EXPECT_GT(db, 35.0) << "the clip's first frame is not the replay's: PSNR " << value << " dB";
}

// What cannot become a clip says why, with its status, and leaves no file in the clip's folder.
TEST(ClipVideo, RefusalsSayWhyAndLeaveNothingBehind) {
    TempDir dir("crease-clip");
    const std::string bad = dir.write("recordings/bad.txt",
                                      "# Replay: crease --headless --seed 4 --clock 1767225600\n"
                                      "frames 10\njump 3\n");
    const std::string file = dir.write("recordings/a-file", "x");
    ASSERT_EQ(::mkdir(dir.file("clips").c_str(), 0755), 0);
    const std::string clips = dir.file("clips");
    struct Case {
        const char* what;
        std::string recording;
        int ball;
        std::string out;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {"a ball past the last", kRecording, 99, clips + "/c.mp4", 2,
         "ball 99 does not exist: the recording has 11 balls; scoring: "},
        {"a ball that scored nothing", kRecording, 7, clips + "/c.mp4", 2, "ball 7 scored nothing"},
        {"a recording with a bad line", bad, 1, clips + "/c.mp4", 2,
         "does not replay: line 3: unknown command 'jump'"},
        {"no recording", dir.file("none.txt"), 1, clips + "/c.mp4", 2, "cannot read the recording"},
        {"a folder that is not there", kRecording, kBoundaryBall, clips + "/gone/c.mp4", 1,
         "cannot write the clip " + clips + "/gone/c.mp4"},
        {"a folder that is a file", kRecording, kBoundaryBall, file + "/c.mp4", 1,
         "cannot write the clip " + file + "/c.mp4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Exit r = clip(c.recording, c.ball, c.out, "--window 128x72");
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.err.rfind("crease: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(names(clips).empty()) << names(clips).front();
    }
}

// A daily challenge's proof is a recording too: its own header gives the seed and the clock.
TEST(ClipVideo, AChallengesProofGivesAClipOfItsBalls) {
    TempDir dir("crease-clip");
    const std::string proof =
        std::string(CREASE_SCRIPTS_DIR) + "/../golden/proof/daily_challenge.proof";
    const Exit listed = clip(proof, 99, dir.file("none.mp4"), "--window 128x72");
    EXPECT_EQ(listed.status, 2) << listed.err;
    const size_t at = listed.err.find("scoring: ");
    ASSERT_NE(at, std::string::npos) << listed.err;
    const int ball = std::atoi(listed.err.c_str() + at + 9);
    ASSERT_GT(ball, 0) << listed.err;
    const Exit made = clip(proof, ball, dir.file("day.mp4"), "--window 128x72");
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(names(dir.path()), std::vector<std::string>{"day.mp4"});
}

}  // namespace
