// Reference counting and the autorelease pool.
#include "engine/base/Ref.h"

#include <algorithm>
#include <cassert>

namespace kyr {

Ref::~Ref() = default;

void Ref::retain() {
    assert(referenceCount > 0 && "retain of a released object");
    ++referenceCount;
}

// The last release deletes the object, so the caller must not touch it afterwards.
void Ref::release() {
    assert(referenceCount > 0 && "release of a released object");
    if (--referenceCount == 0)
        delete this;
}

// The count stays as it is; the pool takes over one reference. Each call adds an entry, and each
// entry costs one release.
Ref* Ref::autorelease() {
    AutoreleasePool::getInstance()->addObject(this);
    return this;
}

AutoreleasePool* AutoreleasePool::getInstance() {
    static AutoreleasePool pool;
    return &pool;
}

void AutoreleasePool::addObject(Ref* object) {
    objects.push_back(object);
}

void AutoreleasePool::clear() {
    std::vector<Ref*> draining;
    // A release can run destructors that autorelease more objects; swapping first keeps those
    // additions from invalidating the loop.
    draining.swap(objects);
    for (Ref* object : draining)
        object->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects.begin(), objects.end(), object) != objects.end();
}

} // namespace kyr
