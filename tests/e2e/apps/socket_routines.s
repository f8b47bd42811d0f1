/* Compiled-code routines of the socket application, with real frame maps
 * (see exceptions_routines.s for the layout). */
        .intel_syntax noprefix

        .include "frame_map_macros.inc"

/* int catchNilFromListenRival(Object* s): calls listenRival(s); returns 1
 * when a NilObjectException (class index 5 of socket_app.qui) unwinds out of
 * it, 0 when it returns. */
        .section .text$catchNilFromListenRival,"x"
        .globl _catchNilFromListenRival
_catchNilFromListenRival:
        push    ebp
        mov     ebp, esp
        sub     esp, 8
        mov     dword ptr [ebp-4], 0
        push    dword ptr [ebp+8]
        call    _listenRival
        MARK
        add     esp, 4
        xor     eax, eax
        jmp     2f
1:      CAUGHT 1
2:      leave
        ret
        .byte 0x2F
        CATCH 5, 1b
        .byte 0
