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
  namespace launcher = vendrix::engine::launcher;
  if (url.isEmpty()) return false;
  // The launcher reads a text: a local file as its path, an address fully encoded, so that a
  // folder named "Documentos do João" or a query with "&" reaches it unchanged.
  const QString target = url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
  return invoke(QString::fromLatin1(launcher::kChannel), QString::fromLatin1(launcher::kLaunch),
                {target})
      .toBool();
}
