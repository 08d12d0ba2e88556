/*
 * Puts a "Vendrix" label in the host window's new vertical layout; returns 1 when there is no
 * project or no window.
 */
#include "vendrix.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int Vendrix::start(vendrix::engine::Project* project) {
  if (!project || !project->window) return 1;
  auto* layout = new QVBoxLayout(project->window);
  layout->addWidget(new QLabel("Vendrix", project->window));
  return 0;
}
