/* uint32_t quilCallCompiled(const void* routine, const uint32_t* args, uint32_t count)
 * Also entered as quilCallCompiledDouble: ST(0) is left as the callee set it. */
        .intel_syntax noprefix
        .text
        .globl  _quilCallCompiled
        .globl  _quilCallCompiledDouble
        .def    _quilCallCompiled;       .scl 2; .type 32; .endef
        .def    _quilCallCompiledDouble; .scl 2; .type 32; .endef
_quilCallCompiled:
_quilCallCompiledDouble:
        push    ebp                     /* a standard frame, so that frame    */
        mov     ebp, esp                /* walks pass through this call       */
        push    ebx
        push    esi
        push    edi
        push    dword ptr fs:[0]        /* [ebp-16]: exception registration   */
        mov     esi, [ebp+12]
        mov     ecx, [ebp+16]
1:      test    ecx, ecx
        jz      2f
        dec     ecx
        push    dword ptr [esi+ecx*4]
        jmp     1b
2:      call    dword ptr [ebp+8]
        mov     ecx, [ebp-16]
        mov     fs:[0], ecx
        lea     esp, [ebp-12]
        pop     edi
        pop     esi
        pop     ebx
        pop     ebp
        ret
