#pragma once

#include <QString>

// A barcode or QR code read from a picture: its text (UTF-8 decoded) and the symbology's name
// ("QRCode", "EAN-13", "EAN-8", "Code128", "UPC-A", "UPC-E").
struct CodigoLido {
  QString texto;
  QString formato;

  bool operator==(const CodigoLido&) const = default;
};
