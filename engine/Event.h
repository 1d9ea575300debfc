// Input and custom events, and the listeners that receive them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Node;

// One finger. Locations are design points (origin bottom left).
struct Touch {
    int id = 0;
    Vec2 location;
    Vec2 previousLocation;
    Vec2 startLocation;
    Vec2 getLocation() const { return location; }
    Vec2 getPreviousLocation() const { return previousLocation; }
    Vec2 getStartLocation() const { return startLocation; }
};

// Key codes the game listens for. The back key (Escape on the desktop, the Android back key)
// is code 6.
enum class KeyCode : int {
    NONE = 0,
    BACK = 6,
    SPACE = 59,
    ENTER = 35,
    F11 = 57,
    C = 126,
    D = 127,
    S = 142,
    // The list keys: a scroll view under them moves by a line, a page or to an end.
    UP_ARROW = 28,
    DOWN_ARROW = 29,
    PAGE_UP = 38,
    PAGE_DOWN = 44,
    HOME = 37,
    END = 39,
    OTHER = 1000,
};

// The keys by the names scripts and recordings give them ("back", "space", "enter", "c", "d",
// "s", "up", "down", "pageup", "pagedown", "home", "end"): one table for reading and writing
// both.
struct KeyName {
    KeyCode key;
    const char* name;
};
inline constexpr KeyName KEY_NAMES[] = {
    {KeyCode::BACK, "back"},
    {KeyCode::SPACE, "space"},
    {KeyCode::ENTER, "enter"},
    {KeyCode::C, "c"},
    {KeyCode::D, "d"},
    {KeyCode::S, "s"},
    {KeyCode::UP_ARROW, "up"},
    {KeyCode::DOWN_ARROW, "down"},
    {KeyCode::PAGE_UP, "pageup"},
    {KeyCode::PAGE_DOWN, "pagedown"},
    {KeyCode::HOME, "home"},
    {KeyCode::END, "end"},
};
// The key of a name, or NONE; the name of a key, or null when it has none.
inline KeyCode keyNamed(const std::string& name) {
    for (const KeyName& k : KEY_NAMES)
        if (name == k.name) return k.key;
    return KeyCode::NONE;
}
inline const char* nameOfKey(KeyCode key) {
    for (const KeyName& k : KEY_NAMES)
        if (key == k.key) return k.name;
    return nullptr;
}

class Event {
  public:
    Event() = default;
    virtual ~Event() = default;
    // A listener may stop the event from reaching listeners after it.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

  private:
    bool stopped_ = false;
};

class EventCustom : public Event {
  public:
    explicit EventCustom(std::string name, void* data = nullptr)
        : name_(std::move(name)), data_(data) {}
    const std::string& getEventName() const { return name_; }
    void* getUserData() const { return data_; }

  private:
    std::string name_;
    void* data_;
};

class EventListener : public Ref {
  public:
    enum class Type { TOUCH_ALL_AT_ONCE, KEYBOARD, CUSTOM };
    // A disabled listener receives nothing.
    void setEnabled(bool e) { enabled_ = e; }

  protected:
    explicit EventListener(Type t) : type_(t) {}

  private:
    friend class EventDispatcher;
    Type type_;
    bool enabled_ = true;
    int priority_ = 0;
    Node* node_ = nullptr;  // set for scene-graph listeners: active only while it runs
    bool registered_ = false;
};

// Receives all current touches of a phase at once.
class EventListenerTouchAllAtOnce : public EventListener {
  public:
    using Handler = std::function<void(const std::vector<Touch*>&, Event*)>;
    static EventListenerTouchAllAtOnce* create() {
        auto* l = new EventListenerTouchAllAtOnce();
        l->autorelease();
        return l;
    }
    Handler onTouchesBegan, onTouchesMoved, onTouchesEnded, onTouchesCancelled;

  private:
    EventListenerTouchAllAtOnce() : EventListener(Type::TOUCH_ALL_AT_ONCE) {}
};

class EventListenerKeyboard : public EventListener {
  public:
    using Handler = std::function<void(KeyCode, Event*)>;
    static EventListenerKeyboard* create() {
        auto* l = new EventListenerKeyboard();
        l->autorelease();
        return l;
    }
    Handler onKeyPressed, onKeyReleased;

  private:
    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
};

class EventListenerCustom : public EventListener {
  public:
    using Handler = std::function<void(EventCustom*)>;
    static EventListenerCustom* create(const std::string& name, Handler h) {
        auto* l = new EventListenerCustom(name, std::move(h));
        l->autorelease();
        return l;
    }
    const std::string& getEventName() const { return name_; }
    Handler handler;

  private:
    EventListenerCustom(std::string name, Handler h)
        : EventListener(Type::CUSTOM), handler(std::move(h)), name_(std::move(name)) {}
    std::string name_;
};

}  // namespace engine
