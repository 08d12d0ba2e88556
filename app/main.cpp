#include <QtGlobal>

#include "engine/engine_project.h"
#include "vendrix.h"

// The one symbol the host looks up in data/app.so.
extern "C" Q_DECL_EXPORT int vendrix_app_main(vendrix::engine::Project* project) {
  return Vendrix::start(project);
}
