// The coach only reads the physics world: a scripted ball gives the same figures on every run
// of its seed and script, the overlay switched on changes no dump key but the coach's own,
// the timing follows the swing (an earlier swing is earlier against the ball's arrival), a
// missed ball says how close the bat came, and the choice outlives the session in the
// settings. Switched off, the coach puts nothing on the scene; on, it sits on the field under
// every screen of the game and the host, and hides while one is up.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "NodeTags.h"
#include "desktop/DialogKit.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "support/GameLadder.h"
#include "support/GameTestSupport.h"

namespace {

using nlohmann::json;

// A returning player presses PLAY and starts the deliveries; the first ball is on its way.
const std::string START = support::scriptOf(support::returningPlayer()) +
                          "wait 1.5\n"
                          "tap 568 220\n"
                          "wait 1\n"
                          "tap 700 420\n";

struct Ball {
    const char* name;
    const char* play;  // after START; a dump once the figures are in, one 2 s later
    const char* kind;
};

// A failing case is shown by its name, not by its bytes.
void PrintTo(const Ball& c, std::ostream* out) {
    *out << c.name;
}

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
    bool hasLabel = false;     // the play container holds the coach's label
    std::string overlayText;   // the coach's label's text, if there is one
};

// The coach's label on the play container, or null.
engine::Label* coachLabel(GameLayer* layer) {
    if (!layer || !layer->playLayer) return nullptr;
    for (engine::Node* child : layer->playLayer->getChildren())
        if (child->getName() == "coach") return dynamic_cast<engine::Label*>(child);
    return nullptr;
}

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
    if (scene) run.sceneChildren = scene->getChildrenCount();
    if (engine::Label* label = coachLabel(s.gameLayer())) {
        run.hasLabel = true;
        run.overlayText = label->getString();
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
        // A missed ball takes the wicket: the out popup covers its figures.
        const bool popup = b["popup"] != int(POPUP_NONE);
        EXPECT_EQ(b["coach"]["visible"], (i == 0 || !sameBall) && !popup) << "up for two seconds";
        a.erase("coach");
        b.erase("coach");
        EXPECT_EQ(a, b) << "the overlay changes nothing of the game";
    }

    // On the scene the game layer alone, the overlay on or off; with it on, the figures in
    // words on the field.
    EXPECT_EQ(off.sceneChildren, 1u);
    EXPECT_EQ(on.sceneChildren, 1u);
    EXPECT_FALSE(off.hasLabel);
    EXPECT_TRUE(on.hasLabel);
    EXPECT_EQ(on.overlayText.rfind(figures["kind"] == "hit" ? "Met " : "Missed", 0), 0u)
        << on.overlayText;
}

INSTANTIATE_TEST_SUITE_P(Coach, CoachBall, ::testing::ValuesIn(BALLS),
                         [](const auto& info) { return std::string(info.param.name); });

// Every screen of the game's or the host's, opened while a ball's figures are up, covers
// them: the coach's label sits under all of them (lower on the play container, and the
// continue prompt, the power-up banner and the host's dialogs stand over the container) and
// hides until the screen has gone.
TEST(CoachUnderScreens, TheFiguresHideWhileAScreenIsUp) {
    struct Screen {
        const char* name;
        std::function<void(GameLayer*)> open;
        engine::Node* (*node)(GameLayer*);  // the screen's node, to compare the layers with
    };
    const Screen screens[] = {
        {"the pause popup", [](GameLayer* l) { l->goPauseButton(nullptr); },
         [](GameLayer* l) -> engine::Node* { return l->logoLayer; }},
        {"the continue prompt", [](GameLayer* l) { l->ShowThirdUmpirePrompt(); },
         [](GameLayer* l) -> engine::Node* { return l->thirdUmpireLayer; }},
        {"the power-up banner",
         [](GameLayer* l) {
             l->pendingPower = 1;
             l->ShowPowerText();
         },
         [](GameLayer* l) { return l->getChildByTag(POWER_BANNER_TAG); }},
        {"the achievement banner", [](GameLayer* l) { l->UnlockAchievement(0); },
         [](GameLayer* l) -> engine::Node* { return l->achievementPanel; }},
        {"the achievements list", [](GameLayer* l) { l->ShowAchievement(nullptr); },
         [](GameLayer* l) -> engine::Node* { return l->achievementTable; }},
        {"a host dialog", [](GameLayer*) { host::alert("Crease", "A word from the host"); },
         [](GameLayer*) -> engine::Node* {
             engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
             return scene->getChildren().back();
         }},
    };
    // The z-orders from the screen's node up to the scene, outermost first.
    auto path = [](engine::Node* n) {
        std::vector<std::pair<engine::Node*, int>> up;
        for (; n && n->getParent(); n = n->getParent())
            up.insert(up.begin(), {n, n->getLocalZOrder()});
        return up;
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        // The figures of a hit, a second after it.
        gametest::TempDir dir;
        desktop::Session t(gametest::options(dir.path(), gametest::kEpoch, 4));
        ASSERT_TRUE(t.ok()) << t.error();
        std::string script = std::string("key c\n") + START + BALLS[1].play;
        script = script.substr(0, script.find("dump\n"));
        std::vector<json> dumps;
        std::string error;
        ASSERT_TRUE(t.runScript(script + "dump\n", dumps, error)) << error;
        ASSERT_TRUE(dumps.back()["coach"]["visible"]) << "the figures are up before";
        GameLayer* layer = t.gameLayer();
        engine::Label* label = coachLabel(layer);
        ASSERT_NE(label, nullptr);
        screen.open(layer);
        t.runFrames(1);
        EXPECT_FALSE(label->isVisible());
        EXPECT_FALSE(t.dump()["coach"]["visible"]);
        engine::Node* over = screen.node(layer);
        ASSERT_NE(over, nullptr);
        // Where the two paths to the scene part, the screen's branch stands higher (or came
        // later at the same z, and is drawn later).
        const auto a = path(label), b = path(over);
        size_t i = 0;
        while (i < a.size() && i < b.size() && a[i].first == b[i].first) ++i;
        ASSERT_TRUE(i < a.size() && i < b.size());
        EXPECT_GT(b[i].second, a[i].second) << "the screen stands over the coach";
    }
}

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

// A fixed shot in a real field's units: the world's bat (115 points from the top hand to the
// toe) is a real 85 cm one, the run of 1125 points from the stumps to the bowler's edge a
// real 20.12 m pitch. The dump keeps the world's figures beside the real ones, and the
// overlay says the real ones.
TEST(CoachUnits, AFixedShotIsSaidInARealFieldsUnits) {
    gametest::useUtc();
    const Outcome on = play(BALLS[1], true);
    ASSERT_FALSE(on.dumps.empty());
    const json& f = on.dumps[0]["coach"]["last"];
    ASSERT_EQ(f["kind"], "hit") << f.dump();
    const double bat = 0.85 / (115.0 / 32), field = 20.12 / ((1136.0 - 11) / 32);
    EXPECT_NEAR(f["batScale"].get<double>(), bat, 1e-4);
    EXPECT_NEAR(f["fieldScale"].get<double>(), field, 1e-4);
    const struct {
        const char* world;
        const char* real;
        double scale;
    } pairs[] = {{"fromHands", "fromHandsReal", bat},
                 {"batSpeed", "batSpeedReal", field},
                 {"ballSpeed", "ballSpeedReal", field}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.real);
        EXPECT_NEAR(f[p.real].get<double>(), f[p.world].get<double>() * p.scale, 2e-3);
    }
    EXPECT_LT(f["fromHandsReal"].get<double>(), 0.85) << "a point on a real bat";
    char words[160];
    std::snprintf(words, sizeof words, "Met %.0f cm down the bat",
                  f["fromHands"].get<double>() * bat * 100);
    EXPECT_EQ(on.overlayText.rfind(words, 0), 0u) << on.overlayText;
    std::snprintf(words, sizeof words, "\nBat %.1f m/s; ball off forward at %.1f m/s",
                  f["batSpeedReal"].get<double>(), f["ballSpeedReal"].get<double>());
    EXPECT_NE(on.overlayText.find(words), std::string::npos) << on.overlayText;

    const Outcome miss = play(BALLS[3], true);
    const json& m = miss.dumps[0]["coach"]["last"];
    ASSERT_EQ(m["kind"], "miss");
    EXPECT_NEAR(m["closestReal"].get<double>(), m["closest"].get<double>() * bat, 2e-3);
    std::snprintf(words, sizeof words, "Missed: the bat came within %.0f cm",
                  m["closest"].get<double>() * bat * 100);
    EXPECT_EQ(miss.overlayText, words);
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
