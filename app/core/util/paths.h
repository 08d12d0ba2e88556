#pragma once

#include <QString>

// Folders the application writes to. Tests and the demo point them at temporary folders.
namespace Paths {
// The user's documents folder (database files, exported documents).
QString documents();
// The application's own data folder (the key-value store, the key of protected values).
QString appData();
// The user's Downloads folder (documents the representative opens or hands on). Empty when the
// platform has none.
QString downloads();
void setDocumentsOverride(const QString& path);  // empty restores the platform's folder
void setAppDataOverride(const QString& path);
void setDownloadsOverride(const QString& path);
}  // namespace Paths
