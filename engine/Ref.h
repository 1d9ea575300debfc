// Reference counting and the autorelease pool that the director drains after every frame.
#pragma once

#include <new>
#include <utility>
#include <vector>

namespace engine {

class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();
    // Adds one owner.
    void retain();
    // Drops one owner; the object deletes itself when none is left.
    void release();
    // Hands one owner to the current pool, released at the next drain. Returns this.
    Ref* autorelease();
    // Number of owners, the pool's share included.
    unsigned getReferenceCount() const { return refs_; }

  protected:
    Ref() = default;

  private:
    unsigned refs_ = 1;
};

class AutoreleasePool {
  public:
    static AutoreleasePool& instance();
    // Adds an object whose one ownership the pool takes.
    void add(Ref* object);
    // Releases every object added since the last drain (objects added while draining wait
    // for the next drain).
    void drain();

  private:
    std::vector<Ref*> objects_;
};

// Two-phase creation: construct, then init(args...). On success the object is autoreleased and
// returned; when init fails it is deleted and the result is null.
template <class T, class... Args>
T* create(Args&&... args) {
    T* object = new (std::nothrow) T();
    if (object && object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

// Owning smart pointer for Ref objects held outside the node tree.
template <class T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ~RefPtr() {
        if (p_) p_->release();
    }
    RefPtr& operator=(RefPtr o) {
        std::swap(p_, o.p_);
        return *this;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }

  private:
    T* p_ = nullptr;
};

}  // namespace engine
