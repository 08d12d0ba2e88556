/*
 * Turns the exception being handled into a description for the diagnostic log.
 */
#include "state/controller.h"

#include <exception>

#include "exceptions/app_exception.h"
#include "util/diagnostic_log.h"

QString ControllerBase::caughtDescription() {
  const std::exception_ptr caught = std::current_exception();
  // Outside a catch block there is nothing to describe: empty text.
  if (!caught) return {};
  try {
    std::rethrow_exception(caught);
  } catch (const AppException& e) {
    return e.message();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
  }
  return {};
}

void ControllerBase::logCaught(const QString& what) {
  DiagnosticLog::line(what, caughtDescription());
}
