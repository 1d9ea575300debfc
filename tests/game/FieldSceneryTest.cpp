// The fixed scenery of the live game: the ground line, the stance base and the roof as bodies
// in the game's world, the pictures on the play container, and what a ball meets there.
#include <algorithm>
#include <vector>

#include "CollisionBits.h"
#include "LiveGame.h"

using namespace gametest;

namespace {

// Drives a live game and looks straight into its physics world and play container. The tests find
// scenery by the number stored in fixture user data, or through the layer's own pointers, and the
// balls they add share the world the game steps.
class FieldScenery : public LiveGame {
  protected:
    void SetUp() override {
        LiveGame::SetUp();
        // A fatal failure in the base set-up only returns from that function, so without this
        // check the lines below could go through a layer that was never made.
        if (HasFatalFailure()) return;
        width = layer->visibleSize.width;
        height = layer->visibleSize.height;
    }

    // The static body whose one fixture carries `tag`, or null.
    b2Body* bodyTagged(uintptr_t tag) {
        for (b2Body* b = layer->world->GetBodyList(); b; b = b->GetNext()) {
            // Skipping moving bodies keeps a dynamic body whose fixture carries the same number
            // from being taken for scenery.
            if (b->GetType() != b2_staticBody) continue;
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
                if (f->GetUserData().pointer == tag) return b;
        }
        return nullptr;
    }

    // A ball-like body with a ball's filter once its mask has opened; no user data.
    b2Body* ball(float xPoints, float yPoints, b2Vec2 velocity) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.bullet = true;
        // Callers think in screen points while Box2D works in metres, so the position is divided
        // here; the velocity is already in metres per second.
        def.position.Set(xPoints / PTM_RATIO, yPoints / PTM_RATIO);
        def.linearVelocity = velocity;
        b2Body* body = layer->world->CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = 0.3f;
        b2FixtureDef fixture;
        // The definition only points at the local circle; CreateFixture clones the shape, so the
        // circle may go out of scope afterwards.
        fixture.shape = &circle;
        fixture.density = 0.3f;
        fixture.restitution = 0.5f;
        fixture.friction = 0.5f;
        fixture.filter.categoryBits = BALL_CATEGORY;
        fixture.filter.maskBits = BALL_MASK_OPEN;
        body->CreateFixture(&fixture);
        balls.push_back(body);
        return body;
    }

    // A box fixture's extent in world metres (its vertices, without the polygon skin).
    static b2AABB boxOf(b2Fixture* f) {
        // The cast is unchecked, so the fixture must hold a polygon. Box2D's own bounding box for
        // it would be larger by the skin, and the exact edge checks below would miss.
        const auto* poly = static_cast<const b2PolygonShape*>(f->GetShape());
        b2AABB box;
        // Both corners start at a real vertex, not at zero, or a box away from the origin would be
        // stretched to reach it.
        box.lowerBound = box.upperBound = f->GetBody()->GetWorldPoint(poly->m_vertices[0]);
        for (int i = 1; i < poly->m_count; ++i) {
            b2Vec2 v = f->GetBody()->GetWorldPoint(poly->m_vertices[i]);
            box.lowerBound = b2Min(box.lowerBound, v);
            box.upperBound = b2Max(box.upperBound, v);
        }
        return box;
    }

    void TearDown() override {
        // With no layer there is no world to take balls from, and no test body has run to add one.
        if (!layer) return;
        for (b2Body* b : balls) layer->world->DestroyBody(b);
    }

    float width = 0, height = 0;
    // The world owns these bodies; the list only remembers which ones to destroy in TearDown, once
    // each.
    std::vector<b2Body*> balls;
};

TEST_F(FieldScenery, BodiesFixturesAndFilters) {
    ASSERT_EQ(bodyTagged(3), layer->groundBody);
    b2Fixture* ground = layer->groundBody->GetFixtureList();
    // Guards the cast below, which would misread any other shape.
    ASSERT_EQ(ground->GetType(), b2Shape::e_edge);
    const auto* edge = static_cast<const b2EdgeShape*>(ground->GetShape());
    // The line starts 6 m left of the screen but stops exactly at its right edge, which is why a
    // ball past that edge finds nothing to land on.
    EXPECT_EQ(edge->m_vertex1, b2Vec2(-6, 1.5625f));
    EXPECT_EQ(edge->m_vertex2, b2Vec2(width / PTM_RATIO, 1.5625f));
    EXPECT_FALSE(edge->m_oneSided);
    EXPECT_FLOAT_EQ(ground->GetFriction(), 0.99f);
    EXPECT_FLOAT_EQ(ground->GetDensity(), 1000);

    EXPECT_EQ(layer->trolleyBody->GetType(), b2_staticBody);
    EXPECT_EQ(layer->trolleyBody->GetPosition(), b2Vec2(3.90625f, 1.625f));
    b2Fixture* plank = layer->trolleyBody->GetFixtureList();
    // The plank carries no number, so it is reached through trolleyBody and not by a tag search.
    EXPECT_EQ(plank->GetUserData().pointer, 0u);
    EXPECT_FLOAT_EQ(plank->GetDensity(), 10);
    b2AABB box = boxOf(plank);
    EXPECT_FLOAT_EQ(box.lowerBound.x, 0) << "the plank's left end is at the screen's edge";
    // The plank's top is 0.125 m above the ground line at 1.5625.
    EXPECT_FLOAT_EQ(box.upperBound.y, 1.6875f);

    b2Body* roof = bodyTagged(4);
    ASSERT_NE(roof, nullptr);
    EXPECT_EQ(roof->GetPosition(), b2Vec2(width / 2 / PTM_RATIO, (height + 30) / PTM_RATIO));
    b2AABB roofBox = boxOf(roof->GetFixtureList());
    EXPECT_NEAR((roofBox.upperBound.x - roofBox.lowerBound.x) * PTM_RATIO, 940, 1e-3);
    // The underside dips 2 points into the screen, although the body's centre is 30 points above
    // the top.
    EXPECT_NEAR(roofBox.lowerBound.y * PTM_RATIO, height - 2, 1e-3);

    struct Filter {
        b2Fixture* fixture;
        uint16_t category, mask;
        // In Box2D two fixtures sharing a non-zero group ignore their categories and masks: a
        // positive group always collides, a negative one never. Group 0 leaves the plank and the
        // roof to their masks.
        int16_t group;
    };
    for (const Filter& f : {Filter{ground, GROUND_CATEGORY, GROUND_MASK, BATSMAN_GROUP},
                            Filter{plank, STANCE_BASE_CATEGORY, STANCE_BASE_MASK, 0},
                            Filter{roof->GetFixtureList(), ROOF_CATEGORY, ROOF_MASK, 0}}) {
        EXPECT_EQ(f.fixture->GetFilterData().categoryBits, f.category);
        EXPECT_EQ(f.fixture->GetFilterData().maskBits, f.mask);
        EXPECT_EQ(f.fixture->GetFilterData().groupIndex, f.group);
    }
}

TEST_F(FieldScenery, PicturesOnThePlayContainer) {
    // The sky band and the background come first, both tagged 1100, the background on top.
    std::vector<engine::Node*> scenery;
    for (engine::Node* child : layer->playLayer->getChildren())
        if (child->getTag() == 1100) scenery.push_back(child);
    ASSERT_EQ(scenery.size(), 2u);
    EXPECT_EQ(layer->playLayer->getChildren()[0], scenery[0]);
    auto* sky = dynamic_cast<engine::LayerColor*>(scenery[0]);
    ASSERT_NE(sky, nullptr);
    // The band has a fixed width of 960 points and does not follow the screen, which the last test
    // requires to be wider than 1020.
    EXPECT_EQ(sky->getContentSize(), engine::Size(960, 100));
    EXPECT_EQ(sky->getColor(), engine::Color3B(139, 188, 255));
    EXPECT_EQ(sky->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(sky->getAnchorPoint(), engine::Vec2(0, 0));
    EXPECT_EQ(scenery[1]->getPosition(), engine::Vec2(width / 2, height / 2));

    // Three stumps, back to front, each 6 points left of and 7 below the one behind.
    struct Stump {
        engine::Sprite* sprite;
        engine::Vec2 at;
    };
    const Stump stumps[] = {
        {layer->stumpBack, {17, 52}}, {layer->stumpMiddle, {11, 45}}, {layer->stumpFront, {5, 38}}};
    // All three stumps share z-order 2, so that value cannot tell which is in front; their places
    // in the sorted list do. Starting `last` at 0 also requires something to be drawn before the
    // back stump.
    std::vector<engine::Node*> order = layer->playLayer->sortedChildren();
    size_t last = 0;
    for (const Stump& s : stumps) {
        EXPECT_EQ(s.sprite->getPosition(), s.at);
        EXPECT_EQ(s.sprite->getAnchorPoint(), engine::Vec2(0, 0));
        EXPECT_EQ(s.sprite->getLocalZOrder(), 2);
        EXPECT_EQ(s.sprite->getRotation(), 0);
        size_t at = std::find(order.begin(), order.end(), s.sprite) - order.begin();
        EXPECT_GT(at, last) << "drawn after the one behind it";
        last = at;
    }
}

// The roof is 940 points wide and centred, so on this wider screen a ball struck up near
// either edge passes beside it and leaves the top of the screen.
TEST_F(FieldScenery, BallsLandOnTheGroundFallPastTheRightEdgeAndBounceOffTheRoof) {
    // Leaves more than 40 points free on each side of the roof, so the ball beside it starts on
    // screen: at a width of 1136 the gap is 98 and that ball starts at x = 58.
    ASSERT_GT(width, 940 + 2 * 40);
    // This ball and the next start 20 points either side of the ground line's end, further than
    // their 0.3 m radius, so neither touches the corner.
    b2Body* onField = ball(width - 20, 120, b2Vec2(0, 0));
    b2Body* pastEdge = ball(width + 20, 120, b2Vec2(0, 0));
    b2Body* upwards = ball(width / 2, height - 60, b2Vec2(0, 25));
    b2Body* besideRoof = ball((width - 940) / 2 - 40, height - 60, b2Vec2(0, 25));
    float highest = 0, highestBeside = 0;
    for (int i = 0; i < 90; ++i) {
        session->runFrames(1);
        // Peaks are kept frame by frame because the final position alone would not show how high a
        // ball had been.
        highest = std::max(highest, upwards->GetPosition().y * PTM_RATIO);
        highestBeside = std::max(highestBeside, besideRoof->GetPosition().y * PTM_RATIO);
    }
    // Positions are ball centres, so a ball at rest sits one radius above the line at 50 points.
    EXPECT_NEAR(onField->GetPosition().y * PTM_RATIO, 50 + 0.3f * PTM_RATIO, 1.5f)
        << "resting on the ground line";
    EXPECT_LT(pastEdge->GetPosition().y * PTM_RATIO, 0) << "no ground beyond the right edge";
    // Adding the radius gives the ball's top edge. The limit is 3 points above the roof's
    // underside, which leaves room for a slight overlap at the bounce.
    EXPECT_LT(highest + 0.3f * PTM_RATIO, height + 1) << "the roof keeps it on screen";
    EXPECT_LT(upwards->GetPosition().y * PTM_RATIO, height - 40) << "and sends it back down";
    // Here the radius is subtracted: even the ball's lowest point must have cleared the top of the
    // screen by 100 points.
    EXPECT_GT(highestBeside - 0.3f * PTM_RATIO, height + 100) << "nothing above the side";
}

}  // namespace
