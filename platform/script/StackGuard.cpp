#include "platform/script/StackGuard.h"

#include <pthread.h>

namespace script {

namespace {

// What script work of one thread may take of its stack, scripts calling each other, Execute and
// Eval nesting, and engines started by scripts nesting in each other, all together.
constexpr std::uintptr_t kAllowance = 1024 * 1024;
// What stays free below the allowance in any case: a built-in, a dialog or a call into the host
// runs there without a check of its own.
constexpr std::uintptr_t kReserve = 256 * 1024;

struct ThreadStack {
    int guards = 0;
    std::uintptr_t limit = 0;
    bool measured = false;
    std::uintptr_t end = 0; // the lowest address of the thread's stack; 0 when it is not known
};

thread_local ThreadStack threadStack;

std::uintptr_t stackEnd()
{
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return 0;
    void *lowest = nullptr;
    size_t size = 0;
    const bool known = pthread_attr_getstack(&attributes, &lowest, &size) == 0;
    pthread_attr_destroy(&attributes);
    return known ? reinterpret_cast<std::uintptr_t>(lowest) : 0;
}

} // namespace

StackGuard::StackGuard()
{
    ThreadStack &stack = threadStack;
    if (stack.guards++ == 0) {
        if (!stack.measured) {
            stack.end = stackEnd();
            stack.measured = true;
        }
        const std::uintptr_t here = frameAddress();
        std::uintptr_t limit = here > kAllowance ? here - kAllowance : 0;
        if (stack.end && limit < stack.end + kReserve)
            limit = stack.end + kReserve;
        stack.limit = limit;
    }
    limit_ = stack.limit;
}

StackGuard::~StackGuard() { --threadStack.guards; }

} // namespace script
