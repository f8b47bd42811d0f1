// The one way the run-time calls into compiled code. Compiled routines may
// leave EBX, ESI and EDI clobbered when an exception is unwound through them,
// so the call saves and restores them (and the thread's exception
// registration word) around every call; arguments are pushed right to left
// as 32-bit words, cdecl.
#pragma once
#include <cstdint>

extern "C" {
uint32_t __cdecl quilCallCompiled(const void* routine, const uint32_t* args, uint32_t count);
// The same routine, for callees that return a Double in ST(0).
double __cdecl quilCallCompiledDouble(const void* routine, const uint32_t* args, uint32_t count);
}
