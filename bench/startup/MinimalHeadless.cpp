// The least a headless start of the game must do, without any of the game: a C++ program that
// links Box2D, reads the settings file of the data folder it is given (the same file the game
// reads), makes a world with gravity and steps it once. The start-up benchmark measures it
// beside the headless game's first frame.
#include <box2d/box2d.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::ifstream in(std::string(argv[1]) + "/settings", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    size_t lines = 0;
    for (char c : text.str()) lines += c == '\n';
    b2World world(b2Vec2(0, -10));
    b2BodyDef def;
    def.type = b2_dynamicBody;
    b2Body* body = world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.1f;
    body->CreateFixture(&circle, 1);
    world.Step(1.0f / 60, 8, 3);
    std::printf("%zu lines, y %.3f\n", lines, double(body->GetPosition().y));
    return 0;
}
