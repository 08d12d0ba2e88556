#pragma once

#include <QPixmap>
#include <QString>

// Where the shipped assets (fonts, images) are. The application sets the root from the host's
// project paths at start; tests point it at the source tree.
namespace Assets {

void setRoot(const QString& assetsFolder);
// The assets folder; before setRoot, "data/assets" beside the executable.
QString root();
// Full path of a file inside the assets folder. Accepts "images/x.png" as well as the
// "assets/images/x.png" form the screens are written with.
QString path(const QString& relative);
// The image, or a null pixmap when the file is missing. Loaded once and cached.
QPixmap image(const QString& relative);

}  // namespace Assets
