// StackGuard: the one allowance of the C++ stack that all script work of a thread shares. The
// outermost guard on a thread marks where script work began; parsing and running, in every engine
// started beneath it however deeply engines nest, stay within an allowance measured from that mark
// and clear of the end of the thread's real stack. Past it a script stops with "Out of stack space"
// instead of the host crashing.
#pragma once

#include <cstdint>

namespace script {

class StackGuard {
public:
    StackGuard();
    ~StackGuard();
    StackGuard(const StackGuard &) = delete;
    StackGuard &operator=(const StackGuard &) = delete;

    // The lowest address a frame of script work on this thread may stand at while the guard lives.
    std::uintptr_t limit() const { return limit_; }

private:
    std::uintptr_t limit_;
};

// Where the calling code's frame stands on the stack, which grows down.
inline std::uintptr_t frameAddress() { return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)); }

} // namespace script
