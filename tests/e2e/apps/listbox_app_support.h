/* What the Listbox test applications share: a control by name, a row with
 * its second cell, the list's row height from the font it draws with, and
 * the "origin" trace line the driver counts its clicks from. */
#ifndef TEST_APPS_LISTBOX_APP_SUPPORT_H
#define TEST_APPS_LISTBOX_APP_SUPPORT_H

#include "app_support.h"

void* __stdcall app_GetStockObject(int which) QUIL_LIBRARY_ROUTINE("gdi32.dll", "GetStockObject");
void* __stdcall app_GetDC(void* hwnd) QUIL_LIBRARY_ROUTINE("user32.dll", "GetDC");
int __stdcall app_ReleaseDC(void* hwnd, void* dc) QUIL_LIBRARY_ROUTINE("user32.dll", "ReleaseDC");
void* __stdcall app_SelectObject(void* dc, void* object)
    QUIL_LIBRARY_ROUTINE("gdi32.dll", "SelectObject");
int __stdcall app_GetTextMetricsA(void* dc, int* metrics)
    QUIL_LIBRARY_ROUTINE("gdi32.dll", "GetTextMetricsA");
int __stdcall app_ClientToScreen(void* hwnd, Point* p)
    QUIL_LIBRARY_ROUTINE("user32.dll", "ClientToScreen");

/* A control by name; the window's dictionary keeps the reference. */
static APP_SUPPORT_UNUSED Object* control(Object* window, const char* name) {
  String* key = text(name);
  Object* c = RuntimeControlFetch(window, key);
  QUILUnlockString(key);
  return c;
}

/* Appends a row with `first` in column 0 and `second` in column 1. */
static APP_SUPPORT_UNUSED void addRow(Object* list, const char* first, const char* second) {
  String* s = text(first);
  int row;
  RuntimeListAddRow(list, s);
  QUILUnlockString(s);
  row = listLastIndexGetter(list, 0);
  s = text(second);
  listSetCell(list, row, 1, s);
  QUILUnlockString(s);
}

/* A row is a line of the list's font (the GUI font) with 2 pixels above
 * and below, at least as high as a check box and its margin. */
static APP_SUPPORT_UNUSED int listRowHeight(void) {
  int metrics[16];
  void* dc = app_GetDC(0);
  void* old = app_SelectObject(dc, app_GetStockObject(17 /* DEFAULT_GUI_FONT */));
  app_GetTextMetricsA(dc, metrics);
  app_SelectObject(dc, old);
  app_ReleaseDC(0, dc);
  return metrics[0] + 4 < 18 ? 18 : metrics[0] + 4;
}

/* The window's client origin on the screen, for the driver's clicks. */
static APP_SUPPORT_UNUSED void traceOrigin(Object* window) {
  Point origin = {0, 0};
  app_ClientToScreen((void*)getterWinHWND(window), &origin);
  trace("origin %d %d", (int)origin.x, (int)origin.y);
}

#endif
