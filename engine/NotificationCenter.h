// Named notifications, posted synchronously: every observer of the name runs inside post(),
// in the order it was added. Observers may be added or removed while a post runs.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Ref;

class NotificationCenter {
  public:
    using Callback = std::function<void(Ref* object)>;
    static NotificationCenter& getInstance();
    // Adds an observer of `name`; `sender` (null: any) filters the posting object.
    void addObserver(const void* observer, Callback cb, const std::string& name,
                     Ref* sender = nullptr);
    // Removes the observer's registration for `name`.
    void removeObserver(const void* observer, const std::string& name);
    // Removes every registration of the observer.
    void removeAllObservers(const void* observer);
    // Removes every registration of every observer (the engine's shutdown).
    void removeEveryObserver();
    // Runs the observers of `name` whose filter accepts `object`.
    void postNotification(const std::string& name, Ref* object = nullptr);
    size_t observerCount(const std::string& name) const;

  private:
    struct Entry {
        const void* observer;
        Callback cb;
        std::string name;
        Ref* sender;
        bool removed;
    };
    void compact();
    std::vector<Entry> entries_;
    int posting_ = 0;
};

}  // namespace engine
