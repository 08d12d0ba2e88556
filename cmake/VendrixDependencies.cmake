# The C and C++ libraries of the core, found the way each platform ships them: Debian's
# pkg-config files on Linux, the CMake packages that vcpkg installs on Windows (vcpkg.json). The
# targets to link are in VENDRIX_SQLITE3, VENDRIX_SODIUM and VENDRIX_CURL, and ZXing::ZXing.

# Barcode and QR decoding (Debian's libzxing-dev and vcpkg both ship a CMake package).
find_package(ZXing 1.4 REQUIRED)

if(WIN32)
  find_package(SQLite3 REQUIRED)
  find_package(unofficial-sodium CONFIG REQUIRED)
  find_package(CURL CONFIG REQUIRED)
  set(VENDRIX_SQLITE3 SQLite::SQLite3)
  set(VENDRIX_SODIUM unofficial-sodium::sodium)
  set(VENDRIX_CURL CURL::libcurl)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
  pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
  pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
  set(VENDRIX_SQLITE3 PkgConfig::SQLITE3)
  set(VENDRIX_SODIUM PkgConfig::SODIUM)
  set(VENDRIX_CURL PkgConfig::CURL)
endif()
