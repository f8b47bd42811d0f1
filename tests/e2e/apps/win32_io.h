/* Kernel32 and user32 routines the test applications reach through library
 * links, the way an application declares routines of system libraries.
 * Letter case of the library names varies on purpose: linking must load
 * each library once whatever its spelling. */
#ifndef TEST_APPS_WIN32_IO_H
#define TEST_APPS_WIN32_IO_H

#include "quil.h"

int __stdcall app_lcreat(const char* path, int attributes)
    QUIL_LIBRARY_ROUTINE("kernel32.dll", "_lcreat");
unsigned __stdcall app_lwrite(int file, const char* bytes, unsigned count)
    QUIL_LIBRARY_ROUTINE("KERNEL32.DLL", "_lwrite");
int __stdcall app_lclose(int file) QUIL_LIBRARY_ROUTINE("Kernel32.dll", "_lclose");
int __stdcall app_lstrlen(const char* text) QUIL_LIBRARY_ROUTINE("kernel32", "lstrlenA");
int __cdecl app_wsprintf(char* out, const char* format, ...)
    QUIL_LIBRARY_ROUTINE("user32.dll", "wsprintfA");
int __stdcall GetCurrentThreadIdViaKernel(void)
    QUIL_LIBRARY_ROUTINE("kernel32.dll", "GetCurrentThreadId");

#endif
