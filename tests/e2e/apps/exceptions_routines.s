/* Compiled-code routines with real frame maps and call-site markers, for
 * the exception unwinder. Every routine lives in its own section, starts
 * with push ebp / mov ebp, esp and ends with leave / ret, its frame map
 * (0x2F, entries, 0) directly behind. A handler runs with the frame of its
 * routine but with EBX, ESI and EDI as the raise left them: these routines
 * keep nothing in them across calls. Class indices match exceptions_app.c:
 * 0 RuntimeException, 1 MyError, 2 Holder, 5 stackOverflowException. */
        .intel_syntax noprefix

        .include "frame_map_macros.inc"

/* int raiseWithLocals(void): holds a Holder and its own reference to a new
 * MyError in mapped locals, then raises the MyError. */
        .section .text$raiseWithLocals,"x"
        .globl _raiseWithLocals
_raiseWithLocals:
        push    ebp
        mov     ebp, esp
        sub     esp, 16
        xor     eax, eax
        mov     [ebp-4], eax
        mov     [ebp-8], eax
        mov     [ebp-12], eax
        push    2
        call    _RuntimeNewObject
        add     esp, 4
        mov     [ebp-8], eax
        push    1
        call    _RuntimeNewObject
        add     esp, 4
        mov     [ebp-12], eax
        push    eax
        call    _RuntimeRaiseException
        MARK
        add     esp, 4
        xor     eax, eax
        leave
        ret
        .byte 0x2F
        OBJECT_LOCAL -8
        OBJECT_LOCAL -12
        .byte 0

/* int catchSame(void): raises a MyError it holds in a local and catches it
 * in the same routine; returns 1 when caught. */
        .section .text$catchSame,"x"
        .globl _catchSame
_catchSame:
        push    ebp
        mov     ebp, esp
        sub     esp, 16
        xor     eax, eax
        mov     [ebp-4], eax
        mov     [ebp-8], eax
        push    1
        call    _RuntimeNewObject
        add     esp, 4
        mov     [ebp-8], eax
        push    eax
        call    _RuntimeRaiseException
        MARK
        add     esp, 4
        xor     eax, eax
        jmp     2f
1:      push    dword ptr [ebp-4]       /* the handler: the exception is at -4 */
        call    _RuntimeUnlockObject
        add     esp, 4
        mov     dword ptr [ebp-4], 0
        mov     eax, 1
2:      push    eax
        push    dword ptr [ebp-8]
        call    _RuntimeUnlockObject
        add     esp, 4
        pop     eax
        leave
        ret
        .byte 0x2F
        CATCH 1, 1b
        OBJECT_LOCAL -8
        .byte 0

/* int catchOneUp(void): catches, through its superclass RuntimeException,
 * the MyError that raiseWithLocals raises one frame down; returns 2. */
        .section .text$catchOneUp,"x"
        .globl _catchOneUp
_catchOneUp:
        push    ebp
        mov     ebp, esp
        sub     esp, 8
        mov     dword ptr [ebp-4], 0
        call    _raiseWithLocals
        MARK
        xor     eax, eax
        jmp     2f
1:      CAUGHT 2
2:      leave
        ret
        .byte 0x2F
        CATCH 0, 1b
        .byte 0

/* int kind7Middle(void): its catch clause would take MyError, but the call
 * is marked as lying in a handler, so the exception passes on. */
        .section .text$kind7Middle,"x"
        .globl _kind7Middle
_kind7Middle:
        push    ebp
        mov     ebp, esp
        sub     esp, 8
        mov     dword ptr [ebp-4], 0
        call    _raiseWithLocals
        MARK_IN_HANDLER
        mov     eax, 70
        jmp     2f
1:      CAUGHT 71                 /* caught here: wrong */
2:      leave
        ret
        .byte 0x2F
        CATCH 1, 1b
        .byte 0

/* int kind7Outer(void): catches what kind7Middle let pass; returns 3. */
        .section .text$kind7Outer,"x"
        .globl _kind7Outer
_kind7Outer:
        push    ebp
        mov     ebp, esp
        sub     esp, 8
        mov     dword ptr [ebp-4], 0
        call    _kind7Middle
        MARK
        jmp     2f                      /* kind7Middle's own result */
1:      CAUGHT 3
2:      leave
        ret
        .byte 0x2F
        CATCH 1, 1b
        .byte 0

/* int catchThroughRuntime(Object* app): asks the run-time to fire the
 * application's NewDocument event, whose compiled handler raises; the
 * exception crosses the run-time's frames (the event dispatch and the call
 * into compiled code) back into this catch clause; returns 4. */
        .section .text$catchThroughRuntime,"x"
        .globl _catchThroughRuntime
_catchThroughRuntime:
        push    ebp
        mov     ebp, esp
        sub     esp, 8
        mov     dword ptr [ebp-4], 0
        push    dword ptr [ebp+8]
        call    _ApplicationNewDocument
        MARK
        add     esp, 4
        xor     eax, eax
        jmp     2f
1:      CAUGHT 4
2:      leave
        ret
        .byte 0x2F
        CATCH 1, 1b
        .byte 0

/* int raiseTakingArgument(Object* holder): raises a new MyError while its
 * caller's argument slot still holds the Holder it passed. */
        .section .text$raiseTakingArgument,"x"
        .globl _raiseTakingArgument
_raiseTakingArgument:
        push    ebp
        mov     ebp, esp
        sub     esp, 8
        push    1
        call    _RuntimeNewObject
        add     esp, 4
        push    eax                     /* the only reference: the marker names it */
        call    _RuntimeRaiseException
        MARK_OBJECT_ARGUMENT
        add     esp, 4
        xor     eax, eax
        leave
        ret
        .byte 0x2F, 0

/* int releaseArgument(void): passes a new Holder as an argument whose slot
 * the call-site marker names (kind 2): the unwinder releases it. Catches
 * the MyError; returns 5. */
        .section .text$releaseArgument,"x"
        .globl _releaseArgument
_releaseArgument:
        push    ebp
        mov     ebp, esp
        sub     esp, 8
        mov     dword ptr [ebp-4], 0
        push    2
        call    _RuntimeNewObject
        add     esp, 4
        push    eax
        call    _raiseTakingArgument
        MARK_OBJECT_ARGUMENT
        add     esp, 4
        xor     eax, eax
        jmp     2f
1:      CAUGHT 5
2:      leave
        ret
        .byte 0x2F
        CATCH 1, 1b
        .byte 0

/* int recurse(int depth): calls RuntimeStackCheck and itself until the
 * stack guard raises stackOverflowException. */
        .section .text$recurse,"x"
        .globl _recurse
_recurse:
        push    ebp
        mov     ebp, esp
        sub     esp, 40
        call    _RuntimeStackCheck
        MARK
        mov     eax, [ebp+8]
        inc     eax
        push    eax
        call    _recurse
        MARK
        add     esp, 4
        leave
        ret
        .byte 0x2F, 0

/* int catchStackOverflow(void): returns 6 when recursion ended in
 * stackOverflowException. */
        .section .text$catchStackOverflow,"x"
        .globl _catchStackOverflow
_catchStackOverflow:
        push    ebp
        mov     ebp, esp
        sub     esp, 8
        mov     dword ptr [ebp-4], 0
        push    0
        call    _recurse
        MARK
        add     esp, 4
        xor     eax, eax
        jmp     2f
1:      CAUGHT 6
2:      leave
        ret
        .byte 0x2F
        CATCH 5, 1b
        .byte 0

/* void raiseUncaught(void): raises a new MyError (caught by the caller's
 * callers, or by nothing). */
        .section .text$raiseUncaught,"x"
        .globl _raiseUncaught
_raiseUncaught:
        push    ebp
        mov     ebp, esp
        push    1
        call    _RuntimeNewObject
        add     esp, 4
        push    eax
        call    _RuntimeRaiseException
        MARK_OBJECT_ARGUMENT
        add     esp, 4
        leave
        ret
        .byte 0x2F, 0
