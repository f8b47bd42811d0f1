/* A class description whose method count runs far past the data image:
 * start-up must report it and carry on, never read past the image. */
#include "win32_io.h"

QUIL_STRING(sBroken, "Broken");
QUIL_STRING(sObject, "Object");

#define W QUIL_WORD
static const void* const objectRef[] = {W(1), QUIL_STR(sObject)};
static const void* const brokenClass[] = {W(0), W(24), QUIL_STR(sBroken), W(-1), W(0), W(0),
                                          W(0), W(0x7FFFFFFF)};
const void* const QuilAppDescription[] = {W(2), objectRef, brokenClass, W(0)};

void QuilMain(void) {
  char line[64];
  int file;
  RuntimeInit(QuilAppDescription);
  file = app_lcreat("result.txt", 0);
  app_wsprintf(line, "continued, object class %d", RuntimeObjectIsa(RuntimeNewObject(0), 0));
  app_lwrite(file, line, (unsigned)app_lstrlen(line));
  app_lclose(file);
}
