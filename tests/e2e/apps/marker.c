/* Writes "ran.txt" as the first thing it does, then calls one routine that
 * cannot be linked, chosen at compile time. Images built from it must not run
 * at all: the file must never appear. */
#include "win32_io.h"

#if defined(MISSING_LIBRARY)
int __stdcall missing(void) QUIL_LIBRARY_ROUTINE("quilnosuchlibrary.dll", "Anything");
#elif defined(MISSING_LIBRARY_ROUTINE)
int __stdcall missing(void) QUIL_LIBRARY_ROUTINE("kernel32.dll", "QuilNoSuchRoutine");
#elif defined(MISSING_RUNTIME_ROUTINE)
int32_t RuntimeNoSuchRoutine(void);
#define missing RuntimeNoSuchRoutine
#else
/* The sound variant: links, runs and writes the file. */
#define missing() ((void)0)
#endif

void QuilMain(void) {
  int file = app_lcreat("ran.txt", 0);
  app_lwrite(file, "ran", 3);
  app_lclose(file);
  missing();
}
