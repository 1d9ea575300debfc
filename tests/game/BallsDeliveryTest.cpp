// Balls and their delivery in a headless game: the choice of type, the delivery table and its
// draws, the body each type gets, rapid-fire streaks in a running play, the split of a
// splitting ball, the shadow, and the removal of balls.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <cmath>

#include "CollisionBits.h"
#include "FrameLoopPlay.h"
#include "engine/Random.h"

namespace {

using playtest::Delivery;
using playtest::Play;

// The force of a delivery row in newtons.
b2Vec2 force(int fx, int fy) {
    // The product is worked out in double and narrowed to float only at the end. The tests compare
    // vectors exactly, so another order of rounding could fail them. For example, force(-4400,
    // -900) is -4840 / 32 = -151.25 across and -990 / 32 = -30.9375 down.
    return b2Vec2(static_cast<float>(fx * 1.1 / 32), static_cast<float>(fy * 1.1 / 32));
}

// Each row sets up what the choice depends on: the live balls, the count bowled, the streak flag
// and the next random draw. It then checks both the type returned and the flag left behind.
TEST(Balls, TypeFollowsTheBallCountTheStreakAndTheDrawModuloFourteen) {
    struct Case {
        const char* name;
        int ballsBowled;
        bool rapidFire;
        int live;
        // Kept apart from 0, which is a real draw: -1 also switches on the check that the random
        // sequence was left untouched.
        int draw;  // the draw modulo 14, or -1 when none is made
        int type;
        bool streakAfter;
    };
    // A count of 10 is the last that is plain without a draw; from 11 on the draw decides. The
    // live balls then bend the result: a draw of 4 gives the fast ball with two live but falls
    // back to a lob with one, and a draw of 5 gives a lob with two live but a plain ball with
    // three.
    const Case cases[] = {
        {"first eleven are plain, whatever the draw", 10, false, 0, -1, 0, false},
        {"a running streak", 30, true, 3, -1, 1, true},
        {"split 0", 11, false, 0, 0, 2, false},
        {"split 1", 11, false, 0, 1, 2, false},
        {"streak starts 2", 11, false, 0, 2, 1, true},
        {"streak starts 3", 11, false, 0, 3, 1, true},
        {"fast ball needs two live balls", 11, false, 2, 4, 4, false},
        {"no fast ball with one live ball: a lob", 11, false, 1, 4, 3, false},
        {"no fast ball with none: a lob", 11, false, 0, 4, 3, false},
        {"lob with two live", 11, false, 2, 5, 3, false},
        {"no lob with three live", 11, false, 3, 5, 0, false},
        {"plain 6", 11, false, 0, 6, 0, false},
        {"plain 13", 11, false, 0, 13, 0, false},
    };
    Play play;
    GameLayer* layer = play.layer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Balls left from the row before would add to the live count that decides between fast,
        // lob and plain.
        layer->removeAllBalls();
        for (int i = 0; i < c.live; ++i) layer->throwBall(BALL_PLAIN);
        // Set after the throws, because each throw raises the count itself.
        layer->innings.balls = c.ballsBowled;
        layer->rapidFire = c.rapidFire;
        // Seeded last, so that nothing the throws above draw can shift the sequence. Rows that
        // expect no draw use a fixed seed, which can be replayed below.
        engine::Random::seed(c.draw >= 0 ? playtest::seedGiving(14, c.draw) : 5);
        EXPECT_EQ(layer->GetBallType(), c.type);
        EXPECT_EQ(layer->rapidFire, c.streakAfter);
        if (c.draw < 0) {
            // No draw was taken: the sequence goes on from its first value.
            const uint32_t after = engine::Random::next();
            // Replaying the same seed gives the first value again. Had GetBallType drawn even
            // once, the value held in "after" would be the second of the sequence.
            engine::Random::seed(5);
            EXPECT_EQ(after, engine::Random::next());
        }
    }
}

// Checks which of three things decides a delivery: the drawn case, the ball type or the streak
// flag. Seeds are picked so that the first draw modulo 9 gives the wanted case.
TEST(Balls, DeliveryTableByCaseTypeAndStreakWithCaseZeroDrawnInColumnOrder) {
    struct Row {
        int y, fx, fy;
    };
    // The index is the drawn case. Row 0 holds only zeros as a marker, since case 0 takes its
    // numbers from further draws.
    const Row rows[9] = {{0, 0, 0},          {280, -4700, -800},  {290, -4400, -900},
                         {290, -4000, -900}, {310, -3800, -1600}, {300, -4000, -700},
                         {310, -3800, -800}, {300, -3200, -1200}, {290, -4000, -2000}};
    Play play;
    GameLayer* layer = play.layer;
    const float width = layer->visibleSize.width;

    struct Case {
        int type;
        bool rapidFire;
        int drawnCase;
        Row expect;  // y 0: case 0, checked from the draws
    };
    std::vector<Case> cases;
    // Plain balls outside a streak use the drawn row as it is, so all nine cases are covered.
    for (int k = 0; k < 9; ++k) cases.push_back({0, false, k, rows[k]});
    // In a streak the draw makes no difference: case 0, which would otherwise be random, and case
    // 5 both end on row 2.
    for (int k : {0, 5}) cases.push_back({1, true, k, rows[2]});
    for (int k : {0, 3}) cases.push_back({2, false, k, rows[k]});
    // Lobs and fast balls have a row of their own, whatever case is drawn.
    for (int k : {0, 7}) cases.push_back({3, false, k, {110, -300, 900}});
    for (int k : {0, 7}) cases.push_back({4, false, k, {350, -6500, -1000}});
    // The type outranks the streak flag: a lob thrown while the flag is up keeps the lob's row
    // instead of taking row 2.
    cases.push_back({3, true, 1, {110, -300, 900}});

    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " case " + std::to_string(c.drawnCase) +
                     (c.rapidFire ? " in a streak" : ""));
        const uint64_t seed = playtest::seedGiving(9, c.drawnCase);
        Row expect = c.expect;
        if (expect.y == 0) {
            engine::Random::seed(seed);
            // Drops the draw that picked the case, so the next three are those used for the height
            // and the force.
            engine::Random::next();
            // The height falls between 250 and 399. The three draws stand in separate statements
            // because their order matters: height, then sideways force, then upward force.
            expect.y = 250 + engine::Random::next() % 150;
            // Gives -3000 to -1501. The cast comes before the subtraction, so an unsigned
            // remainder cannot wrap round to a huge number.
            expect.fx = int(engine::Random::next() % 1500) - 3000;
            expect.fy = int(engine::Random::next() % 700) - 500;
        }
        // Seeded again because working out the expected values above has used up draws; the throw
        // must start from the same first value.
        engine::Random::seed(seed);
        layer->rapidFire = c.rapidFire;
        layer->throwBall(c.type);
        const MyBall* ball = layer->currentBall;
        // Start positions are in metres at 32 points to the metre, so every ball starts level with
        // the right edge of the visible area.
        EXPECT_EQ(ball->startPos.x, width / 32);
        EXPECT_EQ(ball->startPos.y, float(expect.y) / 32);
        EXPECT_EQ(ball->deliveryForce, force(expect.fx, expect.fy));
    }
}

// Checks a ball straight after throwBall, before any frame has run: its place in the lists, its
// pictures, its body and the pointers that tie them together.
TEST(Balls, EachTypeGetsItsPictureBodyAndAClosedMask) {
    struct Case {
        int type;
        float density, restitution, friction;
    };
    const Case cases[] = {{0, 0.3f, 0.5f, 0.5f},
                          {1, 0.3f, 0.5f, 0.5f},
                          {2, 0.3f, 0.5f, 0.5f},
                          {3, 0.1f, 1.0f, 0.01f},
                          {4, 0.45f, 0.8f, 0.5f}};
    Play play;
    GameLayer* layer = play.layer;
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        // The index given to a ball is the count before the throw, so numbering runs one behind:
        // when the count goes from 4 to 5, the new ball has index 4.
        const int before = layer->innings.balls;
        layer->throwBall(c.type);
        MyBall* ball = layer->currentBall;
        EXPECT_EQ(layer->balls[layer->balls.size() - 1], ball);
        EXPECT_EQ(layer->innings.balls, before + 1);
        EXPECT_EQ(ball->ballIndex, before);
        EXPECT_EQ(ball->type, c.type);
        EXPECT_EQ(ball->frameIndex, c.type);
        EXPECT_EQ(ball->state, MyBall::STATE_IN_PLAY);

        EXPECT_EQ(reinterpret_cast<MyBall*>(ball->sprite->getUserData()), ball);
        // A new ball starts unseen and with the hidden mask. Showing the picture and opening the
        // mask are left to the per-ball rules of a later frame.
        EXPECT_FALSE(ball->sprite->isVisible());
        EXPECT_EQ(ball->sprite->getParent(), layer->playLayer);
        EXPECT_EQ(ball->sprite->getLocalZOrder(), 20);
        EXPECT_EQ(ball->shadow->getParent(), layer->playLayer);
        EXPECT_EQ(ball->shadow->getLocalZOrder(), 20);

        b2Body* body = ball->GetBody();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->GetType(), b2_dynamicBody);
        EXPECT_TRUE(body->IsBullet());
        EXPECT_TRUE(body->IsEnabled());
        EXPECT_TRUE(body->IsAwake());
        // The user data differ by owner: the body points to the sprite, while the sprite and the
        // fixture point to the ball. Code that reads them back must cast to the matching type, as
        // nothing checks it.
        EXPECT_EQ(reinterpret_cast<engine::Sprite*>(body->GetUserData().pointer), ball->sprite);
        EXPECT_EQ(body->GetPosition(), ball->startPos);
        b2Fixture* fixture = body->GetFixtureList();
        ASSERT_NE(fixture, nullptr);
        EXPECT_EQ(fixture->GetNext(), nullptr);
        EXPECT_EQ(fixture->GetType(), b2Shape::e_circle);
        // The circle is half the picture's width, turned from points into metres.
        EXPECT_FLOAT_EQ(fixture->GetShape()->m_radius,
                        ball->sprite->getContentSize().width / 2 / 32);
        EXPECT_FLOAT_EQ(fixture->GetDensity(), c.density);
        EXPECT_FLOAT_EQ(fixture->GetRestitution(), c.restitution);
        EXPECT_FLOAT_EQ(fixture->GetFriction(), c.friction);
        EXPECT_EQ(fixture->GetFilterData().categoryBits, BALL_CATEGORY);
        EXPECT_EQ(fixture->GetFilterData().maskBits, BALL_MASK_HIDDEN);
        EXPECT_EQ(reinterpret_cast<MyBall*>(fixture->GetUserData().pointer), ball);
        // The delivery push waits in the body until the frame's steps have used it.
        EXPECT_EQ(body->GetLinearVelocity(), b2Vec2(0, 0));
    }
}

TEST(Balls, RapidFireStreakIsSixTypeOneBallsTenFramesApartOnCaseTwo) {
    Play play;
    play.startPlay();
    play.hideStumps();
    // A streak can start from the twelfth ball; watch until one has run its course and the
    // ball after it has come.
    auto streakDone = [](const std::vector<Delivery>& d) {
        // Only the first streak ball found is judged. It needs six balls of the streak and one
        // after it, so a streak starting at index 11 is complete once 18 deliveries are recorded.
        for (size_t i = 0; i < d.size(); ++i)
            if (d[i].type == BALL_RAPID) return d.size() >= i + 7;
        return false;
    };
    // The limit is 14,400 frames, four minutes at 60 frames a second, since the start of a streak
    // depends on the draws.
    const std::vector<Delivery> d = playtest::watchDeliveries(play, 60 * 240, streakDone);
    ASSERT_TRUE(streakDone(d)) << "no streak in four minutes of play";

    // This loop has no bounds check; the assertion above has already proved that a streak ball is
    // in the list.
    size_t first = 0;
    while (d[first].type != BALL_RAPID) ++first;
    ASSERT_GE(first, 11u) << "the first eleven balls are plain";
    for (size_t i = first; i < first + 6; ++i) {
        SCOPED_TRACE("streak ball " + std::to_string(i - first + 1));
        ASSERT_LT(i, d.size());
        EXPECT_EQ(d[i].type, BALL_RAPID);
        EXPECT_EQ(d[i].startPos.y, 290.0f / 32);
        EXPECT_EQ(d[i].deliveryForce, force(-4400, -900));
        // The first streak ball is left out, as the gap before it belongs to the ordinary rhythm.
        if (i > first) {
            EXPECT_EQ(d[i].frame - d[i - 1].frame, 10);
        }
    }
    ASSERT_GT(d.size(), first + 6);
    // The streak ends with a normal gap (the next ball may start a new streak).
    EXPECT_GE(d[first + 6].frame - d[first + 5].frame, 30);
    // If the following ball opens a new streak, the flag and the counter are in use again, so the
    // state at rest can be checked only for another type.
    if (d[first + 6].type != BALL_RAPID) {
        EXPECT_FALSE(play.layer->rapidFire);
        EXPECT_EQ(play.layer->rapidFireCount, 0);
        EXPECT_EQ(play.layer->faceExpression, 3) << "the streak's end shows face 3";
    }
}

// Drives a splitting ball across mid-screen in one frame and compares the two balls that result,
// then shows that neither a second crossing check nor a struck ball brings a split.
TEST(Balls, SplittingBallSplitsOnceBeforeItIsStruckAndTheNewBallCounts) {
    Play play;
    play.startQuietPlay();
    GameLayer* layer = play.layer;
    const float width = layer->visibleSize.width;

    struct Case {
        float y;       // points, just right of mid-screen
        // 1.5625 m is 50 points. A negative offset puts the new ball below the old one, a positive
        // one above it.
        float offset;  // metres, where the split-off ball appears
    };
    // 3.125 m is 100 points; the step before the split lifts the ball about 3 points.
    for (const Case& c :
         {Case{200, -1.5625f}, Case{96, 1.5625f}, Case{101, -1.5625f}, Case{40, 1.5625f}}) {
        SCOPED_TRACE("at height " + std::to_string(c.y));
        layer->removeAllBalls();
        // One point right of the middle at 20 m/s leftward: a single step of 1/60 s covers about
        // 10.7 points and crosses the line.
        MyBall* ball = play.ballAt(BALL_SPLIT, width / 2 + 1, c.y, b2Vec2(-20, 6));
        // With no spin, the comparison of angular velocities below would hold even if nothing were
        // copied.
        ball->body->SetAngularVelocity(3);
        const int count = layer->innings.balls;
        // One step carries it 1/3 m left of the middle, a little higher.
        play.frames(1);
        ASSERT_EQ(layer->balls.size(), 2u);
        MyBall* split = layer->balls[1];
        EXPECT_EQ(ball->type, BALL_PLAIN);
        EXPECT_EQ(layer->innings.balls, count + 1);
        EXPECT_EQ(split->ballIndex, count);
        EXPECT_EQ(split->type, BALL_PLAIN);
        // The new ball plays as a plain one but keeps the splitting ball's picture, so type and
        // frameIndex differ here.
        EXPECT_EQ(split->frameIndex, 2);
        EXPECT_TRUE(split->struck);
        const b2Vec2 at = ball->body->GetPosition();
        // The height after the step decides the side. The ball from 96 reaches about 99 points,
        // still under 100, so its partner appears above; the one from 101 is over the line and its
        // partner appears below.
        if (at.y > 3.125f) {
            EXPECT_LT(c.offset, 0);
        } else {
            EXPECT_GT(c.offset, 0);
        }
        EXPECT_EQ(split->body->GetPosition(), b2Vec2(at.x, at.y + c.offset));
        EXPECT_EQ(split->body->GetAngle(), ball->body->GetAngle());
        EXPECT_EQ(split->body->GetAngularVelocity(), ball->body->GetAngularVelocity());
        const b2Vec2 v = ball->body->GetLinearVelocity();
        // Sideways speed is kept and vertical speed halved, so the two paths draw apart.
        EXPECT_EQ(split->body->GetLinearVelocity(), b2Vec2(v.x, v.y / 2));
        EXPECT_EQ(layer->currentBall, ball) << "the split-off ball is not the current ball";
        // Made during the frame's per-ball rules, it gets them from the next frame on.
        EXPECT_FALSE(split->sprite->isVisible());
        EXPECT_FALSE(split->maskOpened);
        play.frames(1);
        EXPECT_TRUE(split->sprite->isVisible());
        EXPECT_TRUE(split->maskOpened);

        // Never again: the splitting ball is plain now.
        play.frames(2);
        EXPECT_EQ(layer->innings.balls, count + 1);
    }

    // A struck splitting ball does not split.
    layer->removeAllBalls();
    MyBall* struck = play.ballAt(BALL_SPLIT, width / 2 + 1, 200, b2Vec2(-20, 0));
    struck->struck = true;
    const int count = layer->innings.balls;
    play.frames(2);
    EXPECT_EQ(layer->innings.balls, count);
    EXPECT_EQ(struck->type, BALL_SPLIT);
}

TEST(Balls, ShadowStaysOnTheGroundLineAndFadesWithHeight) {
    Play play;
    GameLayer* layer = play.layer;
    struct Case {
        float y;
        int opacity;
    };
    // (H - y) * 255 / H within 0 to 255: above the top of the screen (beside the roof) the
    // shadow is gone, not wrapped round to a dark one.
    const Case cases[] = {{0, 255},   {320, 127}, {639, 0}, {640, 0},
                          {100, 215}, {700, 0},   {1200, 0}};
    // Worked with H = 640: a height of 320 gives 127.5, cut to 127; 100 gives 215.2, cut to 215;
    // 700 gives a negative value, held at 0.
    for (const Case& c : cases) {
        SCOPED_TRACE("height " + std::to_string(c.y));
        MyBall* ball = play.ballAt(0, 400, c.y);
        // Called directly, without running a frame, so no physics step moves the ball off the
        // height under test.
        layer->move_ball_shadow(ball);
        EXPECT_EQ(ball->shadow->getOpacity(), c.opacity);
        EXPECT_EQ(ball->shadow->getPosition(), engine::Vec2(400, 50));
    }
}

TEST(Balls, RemovalTakesPicturesBodiesAndTheListsHold) {
    Play play;
    GameLayer* layer = play.layer;
    // The layer already holds other bodies and pictures, so the checks below compare with these
    // starting counts.
    const int bodies = layer->world->GetBodyCount();
    const size_t children = layer->playLayer->getChildrenCount();
    // The references keep the three records alive after the layer's list lets go of them, which
    // allows their fields to be read after removal.
    const engine::RefPtr<MyBall> a = play.ballAt(0, 400, 300);
    const engine::RefPtr<MyBall> b = play.ballAt(0, 500, 300);
    const engine::RefPtr<MyBall> c = play.ballAt(0, 600, 300);
    ASSERT_EQ(layer->world->GetBodyCount(), bodies + 3);
    // Each ball adds two children, its sprite and its shadow, so three balls add six.
    ASSERT_EQ(layer->playLayer->getChildrenCount(), children + 6);

    b->state = MyBall::STATE_FINISHED;
    // Takes only the finished ball from the middle; the others close up and keep their order.
    layer->removeOtherBalls();
    ASSERT_EQ(layer->balls.size(), 2u);
    EXPECT_EQ(layer->balls[0], a.get());
    EXPECT_EQ(layer->balls[1], c.get());
    EXPECT_EQ(layer->world->GetBodyCount(), bodies + 2);
    EXPECT_EQ(layer->playLayer->getChildrenCount(), children + 4);
    // The record can outlive its body and pictures, so its pointers must be cleared or they would
    // dangle.
    EXPECT_EQ(b->body, nullptr);
    EXPECT_EQ(b->sprite, nullptr);
    EXPECT_EQ(b->shadow, nullptr);

    layer->removeAllBalls();
    EXPECT_TRUE(layer->balls.empty());
    EXPECT_EQ(layer->world->GetBodyCount(), bodies);
    EXPECT_EQ(layer->playLayer->getChildrenCount(), children);
    // The current ball stays a valid record, without its body.
    EXPECT_EQ(layer->currentBall, c.get());
    EXPECT_EQ(layer->currentBall->GetBody(), nullptr);

    // Back to a blank record: no pictures, no body, no flags.
    MyBall* d = play.ballAt(0, 400, 300);
    d->struck = d->touchedBall = true;
    d->state = MyBall::STATE_HIT_HANDLED;
    layer->resetBallData(d);
    EXPECT_EQ(d->sprite, nullptr);
    EXPECT_EQ(d->shadow, nullptr);
    EXPECT_EQ(d->body, nullptr);
    EXPECT_FALSE(d->struck);
    EXPECT_FALSE(d->touchedBall);
    EXPECT_EQ(d->state, MyBall::STATE_IN_PLAY);
    EXPECT_EQ(layer->world->GetBodyCount(), bodies);
    EXPECT_EQ(layer->playLayer->getChildrenCount(), children);
    layer->removeAllBalls();
}

}  // namespace
