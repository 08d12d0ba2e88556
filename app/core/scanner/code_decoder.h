#pragma once

#include <QImage>
#include <QString>
#include <optional>

#include "scanner/codigo_lido.h"

class QVideoFrame;

// Reads EAN-13, EAN-8, Code 128, UPC-A, UPC-E and QR codes from pictures: image files, images
// and camera frames. Pure functions: safe on any thread, so the camera's frames are decoded away
// from the window's thread.
namespace CodeDecoder {

// The first code found in `image`; a transparent background counts as white.
std::optional<CodigoLido> decode(const QImage& image);

struct FileResult {
  bool imageRead = false;  // false: not an image file this program can read
  std::optional<CodigoLido> codigo;
};
// Reads the image file at `path` (turned upright by its EXIF orientation) and decodes it.
FileResult decodeFile(const QString& path);

// The first code in a camera frame. Frames in the usual YUV layouts are read from their
// brightness plane as they are, without converting the whole picture to RGB.
std::optional<CodigoLido> decodeFrame(const QVideoFrame& frame);

}  // namespace CodeDecoder
