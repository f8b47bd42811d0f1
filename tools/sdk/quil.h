/* quil.h: the header for applications written in C (or assembly) for the
 * quilrun run-time, packed into an image with quilpack.
 *
 * Writing an application
 * ----------------------
 * - The entry routine is `void QuilMain(void)`. The run-time calls it once,
 *   with no arguments, after loading and linking the image; it normally calls
 *   RuntimeInit, builds its first objects and windows and enters RuntimeRun.
 * - An optional data object named QuilAppDescription is the application
 *   description that QuilMain passes to RuntimeInit; its address lands in the
 *   data image's header. quilpack --entry / --description choose other names.
 * - Compile each source with
 *     i686-w64-mingw32-gcc-posix -m32 -O0 -fno-omit-frame-pointer
 *       -ffunction-sections -fdata-sections -fno-asynchronous-unwind-tables
 *       -fno-stack-protector -mno-stack-arg-probe -msse2 -mfpmath=sse
 *       -I tools/sdk -I runtime/startup -c app.c
 *   and pack the objects: quilpack --out-exe app.exe --runtime quilrun.exe *.o
 *   Every routine must keep its frame (55 89 E5 ... C9 C3); the flags above
 *   give that. Assembly puts each routine in its own .text$name section.
 * - Calls into the run-time, into DLL routines and into plug-in members are
 *   patched when the image is loaded, so such routines can only be *called*.
 *   Do not take a routine's address in code (`fp = SomeRoutine;` inside a
 *   function): the image has no record for code addresses in code. A table of
 *   routine pointers in initialised (static) data is fine.
 * - Nothing from the C library is linked in: calls to memcpy, 64-bit division
 *   helpers and the like are refused by quilpack.
 * - Calling convention of the run-time's entry points: cdecl. Arguments are
 *   32-bit words pushed right to left and removed by the caller; results come
 *   back in EAX. A double argument takes two stack words; a double result
 *   comes back in ST(0) (gcc does this for cdecl doubles also with SSE math).
 *
 * Include paths
 * -------------
 * The prototypes come from the run-time's entry-point table,
 * entry_points.def beside this header (the run-time's table and the packer
 * read the same list): -I tools/sdk is all an application needs.
 */
#ifndef QUIL_H
#define QUIL_H

#include <stdint.h>

/* The reference types of the entry points: objects and strings are opaque
 * references (the empty string is the null reference), Code is the address
 * of a compiled routine. */
typedef struct QuilObject Object;
typedef struct QuilString String;
typedef const void* Code;

/* Arrays
 * ------
 * Array is a language array (Integer, Single, Double, String or object
 * elements, up to 20 dimensions, lower bounds 0), BooleanArray a fast
 * Boolean array; both are opaque and made only by the run-time
 * (RuntimeCreateArray with one RuntimeArrayCreateAddIndex per dimension,
 * RuntimeCreateFastBooleanArray).
 *
 * Element size: an array records what it holds. The first call that names
 * an element type (a Read, Write, Append, Insert or Sort entry point of
 * Integer, Single, Double, String or Object) settles it: Double elements
 * take 8 bytes, all others 4, through every later operation. The entry
 * points without a type of their own are used for any array and act by what
 * it holds: RuntimeRedimIntArrayLevel, RuntimeDisposeIntArray and
 * RuntimeIntArrayRemove serve Integer, Single and Double arrays alike (the
 * String and Object forms release references; any form releases them when
 * the array holds them). A typed entry point of another type than the one
 * settled is a program error: it reports a failed assertion and stores
 * nothing. Single values are passed and returned as double and stored
 * narrowed to 32 bits.
 *
 * Bounds: an upper bound is -1 (empty) ... 2147483646. A bound outside
 * that (a negative size) raises OutOfBoundsException; then
 * RuntimeArrayCreateAddIndex adds the dimension empty,
 * RuntimeCreateFastBooleanArray makes an empty array, and the Redim entry
 * points change nothing. A 21st dimension and every index outside
 * 0 ... upper bound raise it too and change nothing. Fast Boolean arrays
 * store 0 or 1 for any value passed (nonzero is true). */
typedef struct QuilArray Array;
typedef struct QuilBooleanArray BooleanArray;

/* Variants
 * --------
 * variantToInt of a Double (or of a string's number) truncates toward zero;
 * NaN gives 0, and values beyond the Integer range give the nearest bound
 * (-2147483648 or 2147483647), as FPToInt does. A conversion that cannot be
 * made raises typeMismatchException, a nil variant NilObjectException. */

/* Files and streams
 * -----------------
 * Folder items name files by their Windows path; a path with * or ? names
 * no file (Exists is False, nothing opens). A file opened for reading may
 * also be open elsewhere, for reading or once for writing; a second writer
 * is refused (nil). Sizes and positions are exact past 2 GiB inside the
 * streams, but the 32-bit Length and Position properties answer -1 for a
 * value they cannot hold rather than a number cut to 32 bits. Close writes
 * everything out and flushes it to the disk; a stream whose writing failed
 * takes no more writes, and a file it created itself is removed on Close.
 * TextInputStreamEOF and BinaryStreamEOF are True for a closed stream. */

/* Controls of a window
 * --------------------
 * RuntimeControlReference and RuntimeControlArrayItemReference return a
 * reference the caller owns and unlocks (RuntimeUnlockObject).
 * RuntimeControlFetch returns the window's own reference, borrowed: valid
 * while the window holds the control, never unlocked by the caller. */

#ifdef __cplusplus
extern "C" {
#endif

#define QUIL_ENTRY(result, name, params) result name params;
#include "entry_points.def"
#undef QUIL_ENTRY

/* String constants of the data image. They have the run-time's own string
 * layout (a record, then a buffer of length byte, text and 0) and are never
 * freed. Declare one at file scope and pass QUIL_STR(id) where an entry
 * point takes a String*; the empty string is the null reference (0), so the
 * text must not be empty:
 *
 *   QUIL_STRING(greeting, "Hello");
 *   ... debugDumpObjects(QUIL_STR(greeting)); ...
 *   static const void* const classNames[] = {QUIL_STR(greeting)};
 */
struct QuilStringRecord {
  int32_t refCount;
  const void* buffer;
  int32_t bufferSize;
  int32_t length;
};
#define QUIL_STRING(id, literal)                                                             \
  static const struct {                                                                      \
    unsigned char lengthByte;                                                                \
    char text[sizeof(literal)];                                                              \
  } id##_quil_buffer = {(sizeof(literal) - 1) < 255 ? (sizeof(literal) - 1) : 255, literal}; \
  static const struct QuilStringRecord id##_quil_record = {                                  \
      1, &id##_quil_buffer, (int32_t)sizeof(literal) + 1, (int32_t)sizeof(literal) - 1}
#define QUIL_STR(id) ((String*)&id##_quil_record)

/* Class descriptions and the application description are tables of 32-bit
 * words in initialised data; QUIL_WORD makes a number one of them, so that a
 * table can mix numbers, string constants and routine addresses:
 *
 *   static const void* const shapeClass[] = {
 *       QUIL_WORD(0), QUIL_WORD(28), QUIL_STR(shapeName), QUIL_WORD(-1), ...};
 */
#define QUIL_WORD(n) ((const void*)(intptr_t)(n))

/* Menu handlers
 * -------------
 * A class handles a menu item by a hook (in its class description's hook
 * list) whose key is QUIL_MENU_HANDLER_KEY and whose name is the item's
 * Name, letter case ignored; event handlers are the hooks with key 0. When
 * an item is chosen, the run-time offers it in turn to the focus control's
 * class, the front window's class and the application object's class, then
 * raises the item's Action event, and stops at the first True:
 *
 *   int fileQuit(Object* window);                  (an item outside arrays)
 *   int recentFile(Object* window, int32_t index); (a member of a menu array)
 *
 * In a window text: "menu FileQuit fileQuit" inside a class block. */
#define QUIL_MENU_HANDLER_KEY 0x554E454D

/* Binds a declaration to a routine of an external DLL, loaded when the image
 * is linked:
 *
 *   int __stdcall my_lcreat(const char* path, int attributes)
 *       QUIL_LIBRARY_ROUTINE("kernel32.dll", "_lcreat");
 *
 * Declare Windows API routines __stdcall, as the DLL defines them. */
#define QUIL_LIBRARY_ROUTINE(library, routine) __asm__("__lib$" library "$" routine)

/* Binds a declaration to a member that a plug-in supplies, resolved after the
 * plug-ins have registered (during RuntimeInit). kind is "M" (method), "W"
 * (assigning form of a method), "G" (property getter) or "S" (property
 * setter):
 *
 *   int32_t shape_area(void* shape, int32_t param)
 *       QUIL_PLUGIN_MEMBER("G", "Shape", "Area");
 *   void beep_twice(void) QUIL_PLUGIN_GLOBAL("M", "BeepTwice");
 */
#define QUIL_PLUGIN_MEMBER(kind, class_name, member) __asm__("__plugin$" kind class_name "$" member)
#define QUIL_PLUGIN_GLOBAL(kind, member) __asm__("__plugin$" kind member)

#ifdef __cplusplus
}
#endif

#endif /* QUIL_H */
