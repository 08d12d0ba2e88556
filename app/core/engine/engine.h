#pragma once

#include <QUrl>

#include "engine/engine_project.h"

// The application's side of the host: the project it was started with and the plug-ins it
// reaches by channel name.
namespace Engine {

void setProject(vendrix::engine::Project* project);
vendrix::engine::Project* project();
// Runs a plug-in method; an invalid QVariant when the plug-in or the method is missing.
QVariant invoke(const QString& channel, const QString& method, const QVariantList& arguments = {});
// Opens a file or address with the system's default program.
bool abrir(const QUrl& url);

}  // namespace Engine
