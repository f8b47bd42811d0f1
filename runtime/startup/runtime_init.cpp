// RuntimeInit: what the application's entry routine calls first. It starts
// the subsystems, builds the classes and project items from the application
// description, creates the application object and fires its start-up
// events.
#include <windows.h>
#include <ole2.h>

#include <cstring>

#include "comm/comm_classes.h"
#include "command_line.h"
#include "database/classes/database_classes.h"
#include "exchange/exchange.h"
#include "files/files.h"
#include "files/picture_files.h"
#include "graphics/graphics_classes.h"
#include "graphics/picture_object.h"
#include "image_loader.h"
#include "project_items.h"
#include "runtime/core/application_state.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/class_table.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/events.h"
#include "runtime/core/exception_unwinder.h"
#include "runtime/core/failed_assertion.h"
#include "runtime/core/object_model.h"
#include "runtime/core/process_state.h"
#include "runtime/objects/builtins/global_objects.h"
#include "runtime/objects/language_classes.h"
#include "system/system_services.h"
#include "ui/menu_bar.h"
#include "ui/window_layer.h"

namespace quil {

ApplicationState gApplication;

namespace {

// Among the compiled classes, the one whose chain contains the run-time's
// Application class; the highest index wins.
ClassRecord* findApplicationClass() {
  ClassRecord* application = findBuiltInClass("Application");
  ClassRecord* found = nullptr;
  for (int32_t i = 0; i < classCount(); ++i) {
    ClassRecord* c = classAt(i);
    if (!c || c->builtIn) continue;
    for (ClassRecord* k = c->superclass; k; k = k->superclass)
      if (k == application) found = c;
  }
  return found;
}

const EventDecl* applicationEvent(const char* name) {
  return eventDeclaration("Application", name);
}

// The application's file types as folder items and file dialogs use them.
std::vector<FileTypeEntry> fileTypeEntries(const ApplicationSettings& settings) {
  std::vector<FileTypeEntry> types;
  for (const FileType& t : settings.fileTypes) types.push_back({t.name, t.code2, t.extensions});
  return types;
}

}  // namespace
}  // namespace quil

using namespace quil;

extern "C" {

void __cdecl RuntimeInit(const void* description) {
  gApplication.startTicks = GetTickCount() / 60;
  startWindowLayer();
  startGraphics();
  OleInitialize(nullptr);
  registerLanguageClasses();
  installFilesClasses();
  setPictureFileFormats({&newPictureFromBmpFile, &savePictureAsBmp});
  installCommClasses();
  installDatabaseClasses();
  installExchangeClasses();
  installSystemClasses();
  // Plug-ins are installed here once the plug-in host exists.
  recordStackLimit();
  resolveDeferredLinks();
  if (!description) return;

  const auto* words = static_cast<const uint32_t*>(description);
  buildClassTable(words);
  gApplication.applicationClass = findApplicationClass();
  createProjectItems(words + 1 + words[0], &gApplication);
  setGraphicsScriptCode(gApplication.settings.scriptCode);
  setUncaughtExceptionMessage(messageTableEntry(gApplication.settings, 4));
  setProjectItems(gApplication.items);
  setApplicationFileTypes(fileTypeEntries(gApplication.settings));
  buildMenuBar(gApplication.menuBarDescription, gApplication.menuBarLength);
  // The multiple-document frame is created here once windows exist.

  Object* app = gApplication.applicationClass ? newObject(gApplication.applicationClass)
                                              : newObjectNamed("Application");
  gApplication.application = app;
  lockObject(app);
  setApplicationObject(app);  // takes one reference
  fireEvent(app, applicationEvent("Open"));

  const std::string commandLine = gProcess.commandLine;
  const EventDecl* openDocument = applicationEvent("OpenDocument");
  const bool handlesOpenDocument = hasEventHandler(app, openDocument);
  if (handlesOpenDocument && !commandLine.empty()) {
    // Each document gets an item of its own: a handler may keep the one it
    // was given.
    for (const std::string& arg : splitCommandLine(commandLine)) {
      Object* item = newFolderItem(arg);
      fireEvent(app, openDocument, {uint32_t(uintptr_t(item))});
      unlockObject(item);
    }
  }
  if (!handlesOpenDocument || commandLine.empty()) ApplicationNewDocument(app);
  if (gApplication.settings.multipleDocument) fireEvent(app, applicationEvent("Activate"));
}

void __cdecl ApplicationNewDocument(Object* app) {
  fireEvent(app, applicationEvent("NewDocument"));
}

void __cdecl ApplicationOpenDocument(Object* app, Object* item) {
  fireEvent(app, applicationEvent("OpenDocument"), {uint32_t(uintptr_t(item))});
}

String* __cdecl win32getCommandLine(void) { return newString(GetCommandLineA()); }

void __cdecl DisableAutoWaitCursor(void) {}

}  // extern "C"
