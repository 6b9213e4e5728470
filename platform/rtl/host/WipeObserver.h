// What the tests hear of the run-time library's wipes. A secret is wiped just before its memory is
// freed or unmapped, when nothing can read it any more; so that a test can still see that a secret
// was wiped, and which, SecureZeroMemory shows the bytes it is about to clear to the observer that a
// TWipeObserverScope installs. Only the host and the tests see this header (rtl120_host).
#pragma once

#include "System.h"

#include <cstddef>
#include <functional>
#include <span>

using TWipeObserver = std::function<void(std::span<const Byte> Bytes)>;

// Installs Observer on construction and puts back the one before it on destruction. Wipes on other
// threads are shown too, on their thread; a scope lives on one thread while it lives.
class TWipeObserverScope {
public:
    explicit TWipeObserverScope(TWipeObserver Observer);
    ~TWipeObserverScope();
    TWipeObserverScope(const TWipeObserverScope&) = delete;
    TWipeObserverScope& operator=(const TWipeObserverScope&) = delete;

private:
    TWipeObserver FObserver;
    TWipeObserver* FPrevious;
};
