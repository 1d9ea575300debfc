// Helpers for the engine core tests: a director with the game's 1136 x 640 view and a running
// scene, frames of exactly 1/60 s, and a node that records what happens to it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Backend.h"
#include "engine/Director.h"
#include "engine/Engine.h"
#include "engine/Event.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/View.h"

namespace coretest {

constexpr float kFrame = 1.0f / 60;

// A finger `id` at a design point, as the platform hands it to the dispatcher.
inline engine::Touch touchAt(int id, float x, float y) {
    engine::Touch t;
    t.id = id;
    t.location = engine::Vec2(x, y);
    return t;
}

class CoreTest : public testing::Test {
  protected:
    void SetUp() override {
        engine::setBackend(engine::Backend{});
        director = engine::Director::getInstance();
        engine::View* view = engine::View::create("test", engine::Size(1136, 640));
        view->setDesignResolutionSize(1136, 640, engine::ResolutionPolicy::EXACT_FIT);
        director->setView(view);
        scene = engine::Scene::create();
        director->runWithScene(scene);
    }
    void TearDown() override {
        engine::shutdown();
        engine::setBackend(engine::Backend{});
    }
    // Installs `graphics` as the only backend, so that frames draw into it.
    static void drawInto(engine::GraphicsBackend& graphics) {
        engine::Backend b;
        b.graphics = &graphics;
        engine::setBackend(b);
    }
    // Runs n frames of dt seconds without drawing.
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) director->frame(dt, false);
    }

    engine::Director* director = nullptr;
    engine::Scene* scene = nullptr;
    // Outlives the nodes torn down in TearDown.
    std::vector<std::string> journal;
};

// Appends "<name>:<event>" to a shared journal for enter, exit, draw and destruction.
class RecordingNode : public engine::Node {
  public:
    static RecordingNode* create(std::string name, std::vector<std::string>* journal) {
        auto* n = engine::create<RecordingNode>();
        n->name = std::move(name);
        n->journal = journal;
        return n;
    }
    ~RecordingNode() override { note("destroyed"); }
    void onEnter() override {
        engine::Node::onEnter();
        note("enter");
    }
    void onExit() override {
        engine::Node::onExit();
        note("exit");
    }
    void draw(engine::Renderer&, const engine::Affine&, uint8_t opacity) override {
        lastOpacity = opacity;
        note("draw");
    }
    void note(const std::string& event) {
        if (journal) journal->push_back(name + ":" + event);
    }

    std::string name;
    std::vector<std::string>* journal = nullptr;
    int lastOpacity = -1;
};

// A graphics backend that keeps the quads it is sent (no pixels).
class RecordingGraphics : public engine::GraphicsBackend {
  public:
    RecordingGraphics(int w, int h) : w_(w), h_(h) {}
    int targetWidth() const override { return w_; }
    int targetHeight() const override { return h_; }
    bool loadImage(const std::string&, engine::Image&) override { return false; }
    uint32_t createTexture(const engine::Image&) override { return ++lastTexture; }
    void destroyTexture(uint32_t) override {}
    void beginFrame(engine::Color4B) override {
        quads.clear();
        ++framesBegun;
    }
    void drawQuad(const engine::QuadCommand& quad) override { quads.push_back(quad); }
    void drawTriangles(uint32_t, const std::vector<engine::Vertex>&) override {}
    void endFrame() override {}
    bool readPixels(engine::Image&) override { return false; }

    std::vector<engine::QuadCommand> quads;
    int framesBegun = 0;
    uint32_t lastTexture = 0;

  private:
    int w_, h_;
};

}  // namespace coretest
