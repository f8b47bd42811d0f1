// What start-up keeps for the rest of the run: the start time, the
// application settings, the application object and its class, the project
// items, the default text font.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "application_settings.h"
#include "class_record.h"

namespace quil {

struct ApplicationState {
  uint32_t startTicks = 0;  // system milliseconds / 60
  ApplicationSettings settings;
  ClassRecord* applicationClass = nullptr;  // null: the run-time's Application
  Object* application = nullptr;
  std::vector<Object*> items;  // by item number, index 0 unused
  const uint8_t* menuBarDescription = nullptr;
  uint32_t menuBarLength = 0;
  std::string defaultFontName = "System";
  int32_t defaultFontSize = 12;
};

extern ApplicationState gApplication;

}  // namespace quil
