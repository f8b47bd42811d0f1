/* void RuntimeUnlockString(String* s), and QUILUnlockString, its plug-in
 * name. Compiled code releases temporaries right after computing a result,
 * so this leaves EAX, ECX and EDX as the caller had them. */
        .intel_syntax noprefix
        .text
        .globl  _RuntimeUnlockString
        .def    _RuntimeUnlockString; .scl 2; .type 32; .endef
        .globl  _QUILUnlockString
        .def    _QUILUnlockString; .scl 2; .type 32; .endef
_RuntimeUnlockString:
_QUILUnlockString:
        push    ebp                     /* a frame for the walk of frames */
        mov     ebp, esp
        push    eax
        push    ecx
        push    edx
        push    dword ptr [ebp+8]       /* the string */
        call    _quilUnlockString
        add     esp, 4
        pop     edx
        pop     ecx
        pop     eax
        pop     ebp
        ret
