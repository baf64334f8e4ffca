// Only in the web build: the room where the page's host keeps the game's
// unwound call stack while a read waits for typing. It is static storage,
// below the heap, so the allocator can never hand out any of it. Both are
// exported as data (their addresses), not as functions: wasm-ld wraps a
// command module's exported functions in the program's constructors and
// destructors.
#include <cstddef>

extern "C" {
alignas(16) unsigned char vask_async_stack[64 * 1024];
extern const std::size_t vask_async_stack_size = sizeof vask_async_stack;
}
