/* The sample application: computes a few values through the run-time's
 * entry points and shows them in a message box through a user32 routine. */
#include "quil.h"

int __stdcall hello_MessageBox(void* owner, const char* text, const char* caption, unsigned type)
    QUIL_LIBRARY_ROUTINE("user32.dll", "MessageBoxA");
int __cdecl hello_sprintf(char* out, const char* format, ...)
    QUIL_LIBRARY_ROUTINE("user32.dll", "wsprintfA");

void QuilMain(void) {
  char text[256];
  const int32_t side = 1234567;
  /* The diagonal of a square, through Double arithmetic in the run-time. */
  const double diagonal = RuntimeSqrt(IntToFP(side) * IntToFP(side) * 2.0);
  hello_sprintf(text,
                "Hello from a packed application.\n\n"
                "Diagonal of a %d-unit square: %d\n"
                "0x5A5A xor 0xFFFF = 0x%04X",
                side, FPToInt(diagonal), BitwiseXor(0x5A5A, 0xFFFF));
  hello_MessageBox(0, text, "quilrun demo", 0x40 /* MB_ICONINFORMATION */);
}
