// The state dump, one function per subsystem. Names are the game's own field names where it
// has them; everything here is derived from game state and frame counts only, so the same
// session dumps the same text every time. Nothing in here changes the game, apart from
// taking the effects and host calls recorded since the last dump.
#include "desktop/Dump.h"

#include <array>
#include <iterator>
#include <string>

#include "GameLayer.h"
#include "GameManager.h"
#include "MyBall.h"
#include "NodeTags.h"
#include "desktop/Career.h"
#include "desktop/Coach.h"
#include "desktop/Session.h"
#include "engine/Audio.h"
#include "engine/Label.h"
#include "engine/ParticleSystem.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/Utf8.h"

namespace desktop {

namespace {

using nlohmann::json;

// --- frame: the scene, the popup state and the fixed step
void dumpFrame(Session& session, GameLayer* layer, json& out) {
    out["frame"] = session.frameCount();
    out["scene"] = session.sceneName();
    out["popup"] = layer ? json(int(layer->currentPopup)) : json(nullptr);
    out["gamePaused"] = layer ? json(layer->gamePaused) : json(nullptr);
    out["accumulator"] = layer ? json(layer->accumulator) : json(nullptr);
    out["physicsSteps"] = layer ? json(layer->physicsSteps) : json(nullptr);
}

// --- sound and music: the switches, the track, and the effects played since the last dump
void dumpSound(GameManager* gm, json& out) {
    auto& audio = engine::AudioEngine::getInstance();
    out["soundOn"] = gm ? json(gm->soundOn) : json(nullptr);
    out["musicOn"] = gm ? json(gm->musicOn) : json(nullptr);
    const auto music = audio.currentMusic();
    out["music"] = music ? json(*music) : json(nullptr);
    // False while the track is paused, the application is in the background, or none is on.
    out["musicPlaying"] = audio.isBackgroundMusicPlaying();
    json sounds = json::array(), details = json::array();
    for (const auto& e : audio.takePlayedEffects()) {
        sounds.push_back(e.file);
        details.push_back({{"file", e.file}, {"pitch", e.pitch}, {"gain", e.gain}});
    }
    out["sounds"] = sounds;
    out["soundDetails"] = details;
}

// --- game manager: energy, best score, first-run state
void dumpGameManager(GameManager* gm, json& out) {
    out["fuel"] = gm ? json(gm->currentFuel) : json(nullptr);
    out["fuelTime"] = gm ? json(gm->fuelTime) : json(nullptr);
    out["bestScore"] = gm ? json(gm->bestScore) : json(nullptr);
    out["fuelLossForTry"] = gm ? json(gm->fuelLossForTry) : json(nullptr);
    out["helpShownToday"] = gm ? json(gm->helpShownToday) : json(nullptr);
}

// A label's text as it is shown: bytes that are not UTF-8 as U+FFFD, so the dump is always
// valid JSON.
std::string labelText(const engine::Label* label) {
    return engine::validUtf8(label->getString());
}

// --- nodes: every tagged direct child of playLayer and of the game layer
void addTaggedChildren(engine::Node* parent, json& nodes) {
    if (!parent) return;
    for (engine::Node* child : parent->getChildren()) {
        if (child->getTag() == -1) continue;
        const std::string key = std::to_string(child->getTag());
        if (nodes.contains(key)) continue;  // the first of a tag, as a lookup by tag finds it
        json node = {{"visible", child->isVisible()}};
        if (auto* label = dynamic_cast<engine::Label*>(child)) node["text"] = labelText(label);
        nodes[key] = node;
    }
}

void dumpNodes(GameLayer* layer, json& out) {
    json nodes = json::object();
    if (layer) {
        addTaggedChildren(layer->playLayer, nodes);
        addTaggedChildren(layer, nodes);
    }
    out["nodes"] = nodes;
}

// --- delivery, scoring and innings: the innings record, the live balls, the delivery clock
json inningsJson(const InningsData& i) {
    return {{"powerUps", i.powerUps},  {"achievements", i.achievements},
            {"runs", i.runs},          {"balls", i.balls},
            {"fours", i.fours},        {"sixes", i.sixes},
            {"ones", i.ones},          {"twos", i.twos},
            {"continues", i.continues}};
}

json ballJson(const MyBall& ball) {
    json b = {{"type", ball.type},
              {"state", ball.state},
              {"struck", ball.struck},
              {"touchedBall", ball.touchedBall},
              {"maskOpened", ball.maskOpened},
              {"runs", ball.runs},
              {"ballIndex", ball.ballIndex},
              {"frameIndex", ball.frameIndex}};
    if (ball.body) {
        const b2Vec2 p = ball.body->GetPosition();
        b["x"] = p.x * PTM_RATIO;
        b["y"] = p.y * PTM_RATIO;
    } else {
        b["x"] = nullptr;
        b["y"] = nullptr;
    }
    b["visible"] = ball.sprite ? json(ball.sprite->isVisible()) : json(nullptr);
    return b;
}

void dumpPlay(GameLayer* layer, json& out) {
    if (!layer) {
        for (const char* key :
             {"innings", "balls", "frameCounter", "framesToNextBall", "rapidFire", "rapidFireCount",
              "tick", "outBall", "sixesInRow", "foursInRow", "wicket"}) {
            out[key] = nullptr;
        }
        return;
    }
    out["innings"] = inningsJson(layer->innings);
    json balls = json::array();
    for (const MyBall* ball : layer->balls) balls.push_back(ballJson(*ball));
    out["balls"] = balls;
    out["frameCounter"] = layer->frameCounter;
    out["framesToNextBall"] = layer->framesToNextBall;
    out["rapidFire"] = layer->rapidFire;
    out["rapidFireCount"] = layer->rapidFireCount;
    out["tick"] = layer->isPlayRunning();
    out["outBall"] = layer->outBall ? json({{"type", layer->outBall->type}}) : json(nullptr);
    out["sixesInRow"] = layer->sixesInRow;
    out["foursInRow"] = layer->foursInRow;
    // How the last wicket fell, once it has (a new innings clears it).
    const GameLayer::WicketKind kind = layer->lastWicket;
    out["wicket"] =
        kind == GameLayer::WicketKind::NONE
            ? json(nullptr)
            : json({{"kind", kind == GameLayer::WicketKind::PLAYED_ON ? "PLAYED ON" : "BOWLED"},
                    {"newBest", layer->lastWicketNewBest}});
}

// --- field, batsman and touch: the bat, the stance base, the drag joint and the face.
// Physics values in metres and radians, as the bodies hold them; touchStart in points.
json vecJson(b2Vec2 v) {
    return json::array({v.x, v.y});
}

void dumpBatsman(GameLayer* layer, json& out) {
    if (!layer || !layer->batBody) {
        for (const char* key : {"bat", "trolleyX", "mouseJoint", "mouseTarget", "playStarted",
                                "touchOffset", "touchStart", "faceExpression", "faceExpActive"}) {
            out[key] = nullptr;
        }
        return;
    }
    const b2Vec2 bat = layer->batBody->GetPosition();
    out["bat"] = {{"x", bat.x}, {"y", bat.y}, {"angle", layer->batBody->GetAngle()}};
    out["trolleyX"] = layer->trolleyBody->GetPosition().x;
    out["mouseJoint"] = layer->mouseJoint
                            ? json({{"target", vecJson(layer->mouseJoint->GetTarget())}})
                            : json(nullptr);
    out["mouseTarget"] = vecJson(layer->mouseTarget);
    out["playStarted"] = layer->playStarted;
    out["touchOffset"] = vecJson(layer->touchOffset);
    out["touchStart"] = json::array({layer->touchStart.x, layer->touchStart.y});
    out["faceExpression"] = layer->faceExpression;
    out["faceExpActive"] = layer->faceExpActive;
}

// --- menus, play flow and score board: which popup buttons show, the road into play, the
// in-play board's texts and the bounds of the target bands
json visibleOrNull(const engine::Node* node) {
    return node ? json(node->isVisible()) : json(nullptr);
}

json textOrNull(const engine::Label* label) {
    return label ? json(labelText(label)) : json(nullptr);
}

json intArray(const int* values, size_t n) {
    json out = json::array();
    for (size_t i = 0; i < n; ++i) out.push_back(values[i]);
    return out;
}

template <size_t N>
json intArray(const std::array<int, N>& values) {
    return intArray(values.data(), N);
}

// The target bands in force; before the game manager has loaded, the launch values it will
// start from.
void dumpTargetBands(const GameManager* gm, json& out) {
    if (gm) {
        out["targetBands"] = {{"targetSlots", intArray(gm->targetSlots)},
                              {"targetSeqOne", intArray(gm->targetSeqOne)},
                              {"targetSeqTwo", intArray(gm->targetSeqTwo)}};
    } else {
        out["targetBands"] = {{"targetSlots", intArray(GameManager::LAUNCH_TARGET_SLOTS)},
                              {"targetSeqOne", intArray(GameManager::LAUNCH_TARGET_SEQ_ONE)},
                              {"targetSeqTwo", intArray(GameManager::LAUNCH_TARGET_SEQ_TWO)}};
    }
}

void dumpMenus(GameLayer* layer, json& out) {
    if (!layer) {
        for (const char* key : {"menuButtons", "menuLabels", "newGameRequested", "paidPlayStarting",
                                "interstitialDue", "scoreBoard", "lastPanelIndex"}) {
            out[key] = nullptr;
        }
        return;
    }
    out["menuButtons"] = {{"play", visibleOrNull(layer->playButton)},
                          {"resume", visibleOrNull(layer->resumeButton)},
                          {"restart", visibleOrNull(layer->restartButton)},
                          {"shop", visibleOrNull(layer->shopButton)},
                          {"pause", visibleOrNull(layer->pauseButton)}};
    out["menuLabels"] = {{"best", textOrNull(layer->bestScoreLabel)},
                         {"runs", textOrNull(layer->runsLabel)}};
    out["newGameRequested"] = layer->newGameRequested;
    out["paidPlayStarting"] = layer->paidPlayStarting;
    out["interstitialDue"] = layer->interstitialDue;
    out["scoreBoard"] = {{"visible", visibleOrNull(layer->scoreBoardLayer)},
                         {"runs", textOrNull(layer->currentRunsLabel)},
                         {"rank", textOrNull(layer->playerRankLabel)},
                         {"target",
                          {{"visible", visibleOrNull(layer->targetNameLabel)},
                           {"name", textOrNull(layer->targetNameLabel)},
                           {"rank", textOrNull(layer->targetRankLabel)},
                           {"score", textOrNull(layer->targetScoreLabel)}}}};
    out["lastPanelIndex"] = layer->lastPanelIndex;
}

// --- energy, the out-of-energy panel and the continue prompt: the stored values, what the
// meter shows, the overlays up and the continue offers of this play
void dumpEnergy(GameManager* gm, GameLayer* layer, json& out) {
    json energy = json::object();
    energy["currentFuel"] = gm ? json(gm->currentFuel) : json(nullptr);
    energy["fuelTime"] = gm ? json(gm->fuelTime) : json(nullptr);
    energy["fuelLossForTry"] = gm ? json(gm->fuelLossForTry) : json(nullptr);
    const engine::ProgressBar* meter = layer ? layer->energySlider : nullptr;
    energy["percent"] = meter ? json(meter->getPercent()) : json(nullptr);
    energy["fill"] = meter ? json(layer->energyFillFrame) : json(nullptr);
    out["energy"] = energy;
    if (!layer) {
        for (const char* key : {"outOfEnergyShown", "overlayShown", "wicketSaved", "continuePrompt",
                                "continueOffers", "videoPending"})
            out[key] = nullptr;
        return;
    }
    out["outOfEnergyShown"] = layer->outOfEnergyShown;
    out["overlayShown"] = layer->overlayShown;
    out["wicketSaved"] = layer->wicketSaved;
    out["continuePrompt"] = layer->thirdUmpireLayer != nullptr;
    out["continueOffers"] = layer->innings.continues;
    static const char* const kVideo[] = {"none", "continue", "energy"};
    out["videoPending"] = kVideo[static_cast<int>(layer->videoPending)];
}

// --- achievements: the fifteen flags, the banner while it is up, the list and its rows on
// screen (in order of index), each with its name, background colour and icon frame
json colourJson(engine::Color3B c) {
    return json::array({c.r, c.g, c.b});
}

json labelTextOrNull(const engine::Node* node) {
    auto* label = dynamic_cast<const engine::Label*>(node);
    return label ? json(label->getString()) : json(nullptr);
}

void dumpAchievements(GameLayer* layer, GameManager* gm, json& out) {
    json flags = json::array();
    for (int i = 0; i < GameManager::ACHIEVEMENT_COUNT; ++i)
        flags.push_back(gm ? json(gm->GetAchiementStatus(i)) : json(nullptr));
    json a = {{"unlocked", flags}};
    if (!layer) {
        a["banner"] = nullptr;
        a["listShown"] = nullptr;
        a["listClosing"] = nullptr;
        a["rows"] = nullptr;
        out["achievements"] = a;
        return;
    }
    json banner = nullptr;
    if (layer->achievementPanel) {
        json text = nullptr;
        for (engine::Node* child : layer->achievementPanel->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child)) text = label->getString();
        const engine::Vec2 at = layer->achievementPanel->getPosition();
        banner = {{"text", text}, {"x", at.x}, {"y", at.y}};
    }
    a["banner"] = banner;
    a["listShown"] = layer->achievementTableShown;
    a["listClosing"] = layer->achievementTableClosing;
    json rows = nullptr;
    if (engine::TableView* table = layer->achievementTable) {
        rows = json::array();
        for (engine::TableViewCell* cell : table->cellsInUse()) {
            const engine::Node* background = cell->getChildByTag(123);
            const engine::Node* icon = cell->getChildByTag(125);
            rows.push_back(
                {{"index", cell->getIdx()},
                 {"text", labelTextOrNull(cell->getChildByTag(124))},
                 {"colour", background ? colourJson(background->getColor()) : json(nullptr)},
                 {"icon", icon ? json(icon->getName()) : json(nullptr)}});
        }
        a["offset"] = table->getContentOffset().y;
        a["freeCells"] = table->freeCellCount();
    }
    a["rows"] = rows;
    out["achievements"] = a;
}

// --- help: the tutorial's step and which of its pieces exist
void dumpHelp(GameLayer* layer, GameManager* gm, json& out) {
    json h = {{"helpShownToday", gm ? json(gm->helpShownToday) : json(nullptr)}};
    if (layer) {
        h["helpStep"] = layer->helpStep;
        h["overlayShown"] = layer->overlayShown;
        h["demoBall"] = layer->playLayer->getChildByTag(98765) != nullptr;
        h["demoBallBody"] = layer->helpBallBody != nullptr;
        h["hand"] = layer->playLayer->getChildByTag(98764) != nullptr;
        h["arrow"] = layer->playLayer->getChildByTag(98763) != nullptr;
        h["helpPicture"] = layer->helpNode != nullptr;
        h["tickOne"] = layer->isScheduled(&GameLayer::tickOne);
    } else {
        for (const char* key : {"helpStep", "overlayShown", "demoBall", "demoBallBody", "hand",
                                "arrow", "helpPicture", "tickOne"})
            h[key] = nullptr;
    }
    out["help"] = h;
}

// --- power-ups: the offer and the kind in force, their delivery counts, the pickup and the
// banner (null when absent)
void dumpPower(GameLayer* layer, json& out) {
    if (!layer) {
        out["power"] = nullptr;
        return;
    }
    json power = {{"pendingPower", layer->pendingPower},
                  {"activePower", layer->activePower},
                  {"powerVisible", layer->powerVisible},
                  {"powerShownBalls", layer->powerShownBalls},
                  {"powerBallCounter", layer->powerBallCounter}};
    engine::Node* pickup = layer->playLayer->getChildByTag(POWER_PICKUP_TAG);
    power["pickup"] = pickup ? json({{"x", pickup->getPositionX()}, {"y", pickup->getPositionY()}})
                             : json(nullptr);
    auto* banner = dynamic_cast<engine::Label*>(layer->getChildByTag(POWER_BANNER_TAG));
    power["banner"] = banner ? json(banner->getString()) : json(nullptr);
    out["power"] = power;
}

// --- effects: the six's fireworks (9383) and the bomb's explosion (9384), with their live
// particles
json effectJson(engine::Node* node) {
    if (!node) return {{"present", false}, {"particles", 0}};
    auto* system = dynamic_cast<engine::ParticleSystem*>(node);
    return {{"present", true}, {"particles", system ? system->getParticleCount() : 0}};
}

void dumpEffects(GameLayer* layer, json& out) {
    if (!layer) {
        out["effects"] = nullptr;
        return;
    }
    // Keyed by tag, as `nodes` is.
    json effects = json::object();
    for (int tag : {SIX_FIREWORKS_TAG, BOMB_BLAST_TAG})
        effects[std::to_string(tag)] = effectJson(layer->playLayer->getChildByTag(tag));
    out["effects"] = effects;
}

// --- assets: what the game asked the engine for and did not get, by kind (pictures, sheet
// frames, sounds and tracks, fonts), each a sorted list of names; all empty in a whole pack
void dumpAssets(json& out) {
    out["missingAssets"] = {{"pictures", engine::TextureCache::getInstance().missingFiles()},
                            {"frames", engine::SpriteFrameCache::getInstance().missingFrames()},
                            {"sounds", engine::AudioEngine::getInstance().missingFiles()},
                            {"fonts", engine::Label::missingFonts()}};
}

// --- career: the desktop's statistics over every innings, with the wagon wheel's shots
void dumpCareer(GameLayer* layer, json& out) {
    json c = career::toJson(career::current());
    // The scoring balls of the play under way, as its run indicators show them.
    json shots = json::array();
    if (layer)
        for (const GameLayer::ScoringShot& s : layer->scoringShots)
            shots.push_back({{"zone", s.zone}, {"runs", s.runs}, {"y", s.y}});
    c["thisInnings"] = shots;
    out["career"] = c;
}

// --- host: the calls into the host since the last dump
void dumpHost(Session& session, json& out) {
    out["hostCalls"] = session.takeHostCalls();
}

}  // namespace

nlohmann::json buildDump(Session& session, GameLayer* layer) {
    json out = json::object();
    GameManager* gm = GameManager::existing();
    dumpFrame(session, layer, out);
    dumpSound(gm, out);
    dumpGameManager(gm, out);
    dumpNodes(layer, out);
    dumpPlay(layer, out);
    dumpBatsman(layer, out);
    dumpTargetBands(gm, out);
    dumpMenus(layer, out);
    dumpEnergy(gm, layer, out);
    dumpAchievements(layer, gm, out);
    dumpHelp(layer, gm, out);
    dumpPower(layer, out);
    dumpEffects(layer, out);
    dumpAssets(out);
    dumpCareer(layer, out);
    out["coach"] = coach::toJson();
    dumpHost(session, out);
    return out;
}

}  // namespace desktop
