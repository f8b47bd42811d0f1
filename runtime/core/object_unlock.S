/* void RuntimeUnlockObject(Object* o)
 * Compiled code releases temporaries right after computing a result, so this
 * leaves EAX, ECX and EDX as the caller had them, also when the release runs
 * finalizers. The common case (count stays above 0) touches no register. */
        .intel_syntax noprefix
        .text
        .globl  _RuntimeUnlockObject
        .def    _RuntimeUnlockObject; .scl 2; .type 32; .endef
_RuntimeUnlockObject:
        push    eax
        mov     eax, [esp+8]            /* the object */
        test    eax, eax
        jz      1f
        cmp     dword ptr [eax], 1      /* reference count */
        jle     2f
        dec     dword ptr [eax]
1:      pop     eax
        ret
2:      push    ebp                     /* a frame for the walk of frames */
        mov     ebp, esp
        push    ecx
        push    edx
        push    eax
        call    _quilUnlockObjectSlow
        add     esp, 4
        pop     edx
        pop     ecx
        pop     ebp
        pop     eax
        ret
