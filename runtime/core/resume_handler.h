// Resuming at a catch handler of compiled code (resume_handler.S): the
// handler runs in its routine's frame `frame` with the stack pointer
// `stack`, and the thread's exception registrations below that stack are
// dropped.
#pragma once
#include <cstdint>

extern "C" [[noreturn]] void __cdecl quilResumeHandler(const void* handler, uint32_t frame,
                                                       uint32_t stack);
