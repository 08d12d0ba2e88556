#pragma once

#include "engine/engine_project.h"

class Vendrix {
 public:
  // Builds the application inside the host's window. Answers 0 on success.
  static int start(vendrix::engine::Project* project);
};
