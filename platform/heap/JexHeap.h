#pragma once
// The reference-counted heap registry. A block is registered with the function that frees it
// and starts unretained; the last release runs that function once, outside every lock.

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*JexDeallocateFunction)(void *);

// file, function and description must outlive the block (string literals in practice).
void JexRegisterF(const void *pointer, JexDeallocateFunction deallocate, const char *file, unsigned int line,
                  const char *function, const char *description);
void JexRegisterSingletonF(const void *pointer, const char *file, unsigned int line, const char *function,
                           const char *description);
void JexRetain(const void *pointer);
void JexRelease(const void *pointer);

#define JexRegister(pointer, deallocate) JexRegisterF((pointer), (deallocate), __FILE__, __LINE__, __func__, #pointer)
#define JexRegisterSingleton(pointer) JexRegisterSingletonF((pointer), __FILE__, __LINE__, __func__, #pointer)

// Diagnostics. Readers of {"pointer": …} JSON accept only live blocks of their own kind.
bool JexHeap_isLiveBlock(const void *pointer, JexDeallocateFunction deallocate);
// The number of live (registered, not yet freed, not singleton) blocks with this description.
size_t JexHeap_countLiveBlocks(const char *description);
// The reference count of a live block, or -1 when the address isn't registered.
long JexHeap_getReferenceCount(const void *pointer);

#ifdef __cplusplus
}
#endif
