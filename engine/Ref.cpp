#include "engine/Ref.h"

#include <cassert>

namespace engine {

Ref::~Ref() = default;

void Ref::retain() {
    ++refs_;
}

void Ref::release() {
    assert(refs_ > 0 && "released more often than retained");
    if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    // Never destroyed: objects released at exit may still autorelease.
    static AutoreleasePool* pool = new AutoreleasePool();
    return *pool;
}

void AutoreleasePool::add(Ref* object) {
    objects_.push_back(object);
}

void AutoreleasePool::drain() {
    // Releasing may destroy objects whose destructors autorelease others: those wait.
    std::vector<Ref*> batch;
    batch.swap(objects_);
    for (Ref* object : batch) object->release();
}

}  // namespace engine
