/* Files and streams from a packed application: a text file written, appended
 * to and read back line by line, a binary file of typed values, a folder
 * listed and a wildcard name tested, each result traced through lineTrace
 * into "trace.log". Paths are relative: they resolve in the program's own
 * folder. */
#include "quil.h"

QUIL_STRING(sNotes, "notes.txt");
QUIL_STRING(sData, "data.bin");
QUIL_STRING(sWild, "*.txt");
QUIL_STRING(sFirst, "first line");
QUIL_STRING(sSecond, "second line");
QUIL_STRING(sAppended, "appended");
QUIL_STRING(sPascal, "pascal");
QUIL_STRING(sLongOk, "long ok");
QUIL_STRING(sLongBad, "long wrong");
QUIL_STRING(sWildNo, "wildcard: no");
QUIL_STRING(sWildYes, "wildcard: yes");
QUIL_STRING(sEnd, "end");

static void traceOwned(String* s) {
  lineTrace(s);
  RuntimeUnlockString(s);
}

static void textFile(void) {
  Object* item = RuntimeGetFolderItem(QUIL_STR(sNotes));
  Object* out = FolderItemCreateTextFile(item);
  Object* in;
  TextOutputStreamWriteLine(out, QUIL_STR(sFirst));
  TextOutputStreamWriteLine(out, QUIL_STR(sSecond));
  TextOutputStreamClose(out);
  RuntimeUnlockObject(out);
  out = FolderItemAppendTextFile(item);
  TextOutputStreamWrite(out, QUIL_STR(sAppended));
  RuntimeUnlockObject(out); /* released unclosed: closing is the finalizer's */
  in = FolderItemOpenTextFile(item);
  while (!TextInputStreamEOF(in)) traceOwned(TextInputStreamReadLine(in));
  RuntimeUnlockObject(in);
  traceOwned(StringStr(fileSizeGetter(item)));
  RuntimeUnlockObject(item);
}

static void binaryFile(void) {
  Object* item = RuntimeGetFolderItem(QUIL_STR(sData));
  Object* out = FolderItemCreateBinaryFile(item);
  Object* in;
  BinaryStreamWriteLong(out, 0x01020304);
  BinaryStreamWritePString(out, QUIL_STR(sPascal));
  BinaryStreamWriteDouble(out, 2.5);
  BinaryStreamClose(out);
  RuntimeUnlockObject(out);
  in = FolderItemOpenBinaryFile(item, 0);
  lineTrace(BinaryStreamReadLong(in) == 0x01020304 ? QUIL_STR(sLongOk) : QUIL_STR(sLongBad));
  traceOwned(BinaryStreamReadPString(in));
  traceOwned(StringStr(BinaryStreamReadDouble(in)));
  traceOwned(StringStr(BinaryStreamEOF(in)));
  BinaryStreamClose(in);
  RuntimeUnlockObject(in);
  RuntimeUnlockObject(item);
}

static void folder(void) {
  Object* wild = RuntimeGetFolderItem(QUIL_STR(sWild));
  Object* here = folderParentGetter(wild);
  lineTrace(fileExistsGetter(wild) ? QUIL_STR(sWildYes) : QUIL_STR(sWildNo));
  traceOwned(StringStr(fileCountGetter(here)));
  RuntimeUnlockObject(here);
  RuntimeUnlockObject(wild);
}

void QuilMain(void) {
  RuntimeInit(0);
  textFile();
  binaryFile();
  folder();
  lineTrace(QUIL_STR(sEnd));
}
