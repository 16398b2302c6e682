// Reference counting with autorelease: the ownership model of every engine object.
#pragma once

#include <cstddef>
#include <vector>

namespace kyr {

// A reference-counted object. A new object starts with one reference owned by its creator.
// `create`-style factories call autorelease(), handing that reference to the current
// AutoreleasePool, which drops it at the end of the frame unless someone retained the object.
class Ref {
public:
    void retain();
    void release();
    Ref* autorelease();
    [[nodiscard]] unsigned int getReferenceCount() const { return referenceCount; }

protected:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

public:
    virtual ~Ref();

private:
    unsigned int referenceCount = 1;
};

// The pool of autoreleased objects, drained by the director after every frame (and by tests at will).
class AutoreleasePool final {
public:
    static AutoreleasePool* getInstance();
    void addObject(Ref* object);
    // Releases every object added since the last clear; objects added while clearing wait for the next one.
    void clear();
    [[nodiscard]] bool contains(const Ref* object) const;
    [[nodiscard]] std::size_t size() const { return objects.size(); }

private:
    std::vector<Ref*> objects;
};

// Holds a retained reference for non-node owners (managers, tests). Like a smart pointer for Ref.
template <typename T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : ptr(p) {
        if (ptr)
            ptr->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.ptr) {}
    RefPtr(RefPtr&& o) noexcept : ptr(o.ptr) { o.ptr = nullptr; }
    ~RefPtr() { reset(); }
    RefPtr& operator=(T* p) {
        if (p)
            p->retain();
        reset();
        ptr = p;
        return *this;
    }
    RefPtr& operator=(const RefPtr& o) { return *this = o.ptr; }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) {
            reset();
            ptr = o.ptr;
            o.ptr = nullptr;
        }
        return *this;
    }
    void reset() {
        if (ptr) {
            T* p = ptr;
            ptr = nullptr;
            p->release();
        }
    }
    T* get() const { return ptr; }
    T* operator->() const { return ptr; }
    T& operator*() const { return *ptr; }
    explicit operator bool() const { return ptr != nullptr; }

private:
    T* ptr = nullptr;
};

} // namespace kyr
