#include "engine/engine.h"

namespace {
vendrix::engine::Project* g_project = nullptr;
}

void Engine::setProject(vendrix::engine::Project* project) {
  g_project = project;
}
vendrix::engine::Project* Engine::project() {
  return g_project;
}

QVariant Engine::invoke(const QString& channel, const QString& method,
                        const QVariantList& arguments) {
  if (!g_project || !g_project->plugins) return {};
  vendrix::engine::Plugin* plugin = g_project->plugins->plugin(channel);
  return plugin ? plugin->invoke(method, arguments) : QVariant();
}

bool Engine::abrir(const QUrl& url) {
  return invoke(vendrix::engine::kLauncher, "open", {url}).toBool();
}
