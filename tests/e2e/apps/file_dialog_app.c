/* The system's save and open dialogs from a packed application: the save
 * dialog starts with a default name that the person accepts, the open
 * dialog is cancelled. What each gave is traced into "trace.log". */
#include "quil.h"

QUIL_STRING(sDefaultName, "saved report.txt");
QUIL_STRING(sCancelled, "open: cancelled");
QUIL_STRING(sChosen, "open: chosen");
QUIL_STRING(sNoSave, "save: nothing");

void QuilMain(void) {
  Object* saved;
  Object* opened;
  RuntimeInit(0);
  saved = RuntimeGetSaveFolderItem(0, QUIL_STR(sDefaultName));
  if (saved) {
    String* path = fileAbsolutePathGetter(saved);
    lineTrace(path);
    RuntimeUnlockString(path);
    RuntimeUnlockObject(saved);
  } else {
    lineTrace(QUIL_STR(sNoSave));
  }
  opened = RuntimeGetOpenFolderItem(0);
  lineTrace(opened ? QUIL_STR(sChosen) : QUIL_STR(sCancelled));
  RuntimeUnlockObject(opened);
}
