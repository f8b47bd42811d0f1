/* Calls run-time entry points through chains of several call sites, in
 * different letter cases, passes and receives doubles, reads constants and
 * tables of the data image (data addresses, data runs and code runs), and
 * writes what it computed to "result.txt" through kernel32 routines. */
#include "win32_io.h"

/* The same entry point under other spellings: linking ignores letter case. */
int32_t BITWISEXOR(int32_t a, int32_t b);
int32_t bitwiseand(int32_t a, int32_t b);

static int32_t twice(int32_t v) { return v * 2; }
static int32_t negate(int32_t v) { return -v; }

/* Code addresses stored in data (code runs) and data addresses stored in
 * data (data runs). */
typedef int32_t (*Op)(int32_t);
struct Step {
  const char* label;
  Op op;
};
static const struct Step steps[] = {{"twice", twice}, {"negate", negate}};
static const char* const greeting = "linked";
static int32_t counter = 40;  /* initialised static data */
static int32_t zeroed[4];     /* zero-filled data */

static void writeLine(int file, const char* text) {
  app_lwrite(file, text, (unsigned)app_lstrlen(text));
  app_lwrite(file, "\r\n", 2);
}

void QuilMain(void) {
  char line[128];
  int file = app_lcreat("result.txt", 0);
  int32_t x;
  int i;

  writeLine(file, greeting);
  x = BitwiseXor(0x0F0F, 0x00FF);       /* chain of BitwiseXor: sites 1.. */
  x = BITWISEXOR(x, 0x1000);            /* another record, same routine */
  x = BitwiseXor(x, 0x0001);
  app_wsprintf(line, "xor %d", x);
  writeLine(file, line);
  app_wsprintf(line, "and %d or %d", bitwiseand(0x0FF0, 0x3C3C), BitwiseOr(0x0F00, 0x00F0));
  writeLine(file, line);

  /* Doubles cross in both directions: two stack words in, ST(0) out. */
  app_wsprintf(line, "sqrt %d", FPToInt(RuntimeSqrt(IntToFP(152399025)) * 10.0));
  writeLine(file, line);
  app_wsprintf(line, "trunc %d %d", FPToInt(-7.9), FPToInt(1e12));
  writeLine(file, line);

  counter += 2;
  for (i = 0; i < 2; ++i) {
    app_wsprintf(line, "%s %d", steps[i].label, steps[i].op(counter));
    writeLine(file, line);
  }
  app_wsprintf(line, "zero %d", zeroed[0] + zeroed[3]);
  writeLine(file, line);
  app_lclose(file);
}
