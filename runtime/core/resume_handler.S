/* void quilResumeHandler(const void* handler, uint32_t frame, uint32_t stack)
 * Continues execution at a catch handler of a compiled routine: its frame
 * pointer becomes `frame`, the stack pointer `stack` (the routine's stack as
 * it was at the call through which the exception passed). Exception
 * registration records of the thread that lay in the abandoned part of the
 * stack are dropped, so the registration chain only names live frames. */
        .intel_syntax noprefix
        .text
        .globl  _quilResumeHandler
        .def    _quilResumeHandler; .scl 2; .type 32; .endef
_quilResumeHandler:
        mov     eax, [esp+4]            /* handler */
        mov     ecx, [esp+8]            /* frame */
        mov     edx, [esp+12]           /* stack */
1:      push    ebx
        mov     ebx, fs:[0]
        cmp     ebx, -1
        je      2f
        cmp     ebx, edx
        jae     2f
        mov     ebx, [ebx]              /* record below the new stack: drop it */
        mov     fs:[0], ebx
        pop     ebx
        jmp     1b
2:      pop     ebx
        mov     ebp, ecx
        mov     esp, edx
        jmp     eax
