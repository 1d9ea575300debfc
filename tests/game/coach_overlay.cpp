// The coach only reads the physics world: a scripted ball gives the same figures on every run
// of its seed and script, the overlay switched on changes no dump key but the coach's own,
// the timing follows the swing (an earlier swing is earlier against the ball's arrival), a
// missed ball says how close the bat came, and the choice outlives the session in the
// settings. Switched off, the coach puts nothing on the scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Scene.h"

namespace {

using nlohmann::json;

// A returning player presses PLAY and starts the deliveries; the first ball is on its way.
const char* const START =
    "store bool firsttime true\n"
    "store int helpShownforDay 1\n"
    "wait 1.5\n"
    "tap 568 220\n"
    "wait 1\n"
    "tap 700 420\n";

struct Ball {
    const char* name;
    const char* play;  // after START; a dump once the figures are in, one 2 s later
    const char* kind;
};

// Three upward swings at the same delivery, each a little later, and the bat held up high
// while the ball passes under it.
const Ball BALLS[] = {
    {"EarlySwing", "wait 1.6\ndrag 700 200 760 500 8\nwait 1\ndump\nwait 2\ndump\n", "hit"},
    {"SwingOnTheBall", "wait 2.2\ndrag 700 200 760 500 8\nwait 1\ndump\nwait 2\ndump\n", "hit"},
    {"LateSwing", "wait 2.5\ndrag 700 200 760 500 8\nwait 1\ndump\nwait 2\ndump\n", "hit"},
    {"BatHeldHigh", "wait 1\ndown 700 200\nframes 2\nmove 700 500\nwait 2.5\ndump\nwait 2\ndump\n",
     "miss"},
};

struct Outcome {
    std::vector<json> dumps;
    size_t sceneChildren = 0;  // on the running scene, with the figures up
    std::string overlayText;   // the coach's label, if the scene holds one
};

Outcome play(const Ball& ball, bool overlay) {
    gametest::TempDir dir;
    desktop::Session s(gametest::options(dir.path(), gametest::kEpoch, 4));
    EXPECT_TRUE(s.ok()) << s.error();
    std::string script = std::string(overlay ? "key c\n" : "") + START + ball.play;
    // The label is looked at after the first dump: cut the script there.
    const size_t cut = script.find("dump\n") + 5;
    Outcome run;
    std::string error;
    EXPECT_TRUE(s.runScript(script.substr(0, cut), run.dumps, error)) << error;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene) {
        run.sceneChildren = scene->getChildrenCount();
        for (engine::Node* child : scene->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child))
                if (label->isVisible()) run.overlayText = label->getString();
    }
    EXPECT_TRUE(s.runScript(script.substr(cut), run.dumps, error)) << error;
    return run;
}

class CoachBall : public ::testing::TestWithParam<Ball> {
  protected:
    void SetUp() override { gametest::useUtc(); }
};

TEST_P(CoachBall, SameFiguresEveryRunAndTheOverlayChangesNothingElse) {
    const Ball& ball = GetParam();
    const Outcome off = play(ball, false);
    const Outcome on = play(ball, true);
    const Outcome again = play(ball, true);
    ASSERT_EQ(off.dumps.size(), 2u);
    ASSERT_EQ(on.dumps.size(), 2u);
    ASSERT_EQ(again.dumps.size(), 2u);

    const json& figures = on.dumps[0]["coach"]["last"];
    ASSERT_TRUE(figures.is_object()) << "no figures for the ball";
    EXPECT_EQ(figures["kind"], ball.kind);
    EXPECT_EQ(figures, again.dumps[0]["coach"]["last"]) << "the same seed and script";
    if (figures["kind"] == "hit") {
        EXPECT_GT(figures["fromHands"].get<double>(), 0.0);
        EXPECT_GT(figures["ballSpeed"].get<double>(), 0.0);
        EXPECT_GT(figures["batSpeed"].get<double>(), 0.0);
    } else {
        EXPECT_GT(figures["closest"].get<double>(), 0.0) << "a missed ball was never touched";
    }

    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("dump " + std::to_string(i + 1));
        json a = off.dumps[i], b = on.dumps[i];
        EXPECT_EQ(a["coach"]["last"], b["coach"]["last"]) << "the same figures, shown or not";
        EXPECT_FALSE(a["coach"]["shown"]);
        EXPECT_TRUE(b["coach"]["shown"]);
        EXPECT_FALSE(a["coach"]["visible"]);
        // Two seconds on, the ball's figures are gone (unless another ball has come since).
        const bool sameBall = b["coach"]["last"] == on.dumps[0]["coach"]["last"];
        EXPECT_EQ(b["coach"]["visible"], i == 0 || !sameBall) << "up for two seconds";
        a.erase("coach");
        b.erase("coach");
        EXPECT_EQ(a, b) << "the overlay changes nothing of the game";
    }

    // On the scene: the game layer alone while the overlay is off; with it on, the figures in
    // words over the field.
    EXPECT_EQ(off.sceneChildren, 1u);
    EXPECT_EQ(on.sceneChildren, 2u);
    EXPECT_TRUE(off.overlayText.empty());
    EXPECT_EQ(on.overlayText.rfind(figures["kind"] == "hit" ? "Met " : "Missed", 0), 0u)
        << on.overlayText;
}

INSTANTIATE_TEST_SUITE_P(Coach, CoachBall, ::testing::ValuesIn(BALLS),
                         [](const auto& info) { return std::string(info.param.name); });

// The same delivery met earlier and later: the swing's lead over the ball's arrival falls
// with every later swing, and the verdict follows its sign.
TEST(CoachTiming, ALaterSwingIsLaterAgainstTheBall) {
    gametest::useUtc();
    std::vector<json> figures;
    for (size_t i = 0; i < 3; ++i)
        figures.push_back(play(BALLS[i], false).dumps[0]["coach"]["last"]);
    for (const json& f : figures) ASSERT_TRUE(f["timing"].is_number()) << f.dump();
    EXPECT_GT(figures[0]["timing"].get<double>(), figures[1]["timing"].get<double>());
    EXPECT_GT(figures[1]["timing"].get<double>(), figures[2]["timing"].get<double>());
    EXPECT_EQ(figures[0]["verdict"], "early");
    EXPECT_EQ(figures[1]["verdict"], "on time");
    EXPECT_EQ(figures[2]["verdict"], "late");
    EXPECT_GT(figures[1]["ballSpeed"].get<double>(), figures[0]["ballSpeed"].get<double>())
        << "a swing on the ball sends it off fastest";
    EXPECT_GT(figures[1]["ballSpeed"].get<double>(), figures[2]["ballSpeed"].get<double>());
}

// The C key switches the overlay on; the next session on the folder starts with it on, and
// the key switches it off again.
TEST(CoachSetting, TheKeyTogglesAndTheSettingsKeepIt) {
    gametest::useUtc();
    gametest::TempDir dir;
    {
        desktop::Session s(gametest::options(dir.path()));
        ASSERT_TRUE(s.ok()) << s.error();
        gametest::toGame(s);
        EXPECT_FALSE(s.dump()["coach"]["shown"]) << "off by default";
        gametest::run(s, "key c");
        EXPECT_TRUE(s.dump()["coach"]["shown"]);
    }
    EXPECT_NE(gametest::readFile(dir.path() + "/settings").find("b coachOverlay true"),
              std::string::npos);
    desktop::Session s(gametest::options(dir.path()));
    ASSERT_TRUE(s.ok()) << s.error();
    gametest::toGame(s);
    EXPECT_TRUE(s.dump()["coach"]["shown"]);
    gametest::run(s, "key c");
    EXPECT_FALSE(s.dump()["coach"]["shown"]);
}

}  // namespace
