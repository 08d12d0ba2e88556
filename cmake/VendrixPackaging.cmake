# Installation (cmake --install) lays the program out as it runs from the build folder: the host,
# data/app.so and data/assets beside it, and vendrix.ini found beside the program. CPack makes
# the packages from that installation: a Debian package on Linux, a ZIP or NSIS installer on
# Windows.
set(VENDRIX_PACKAGE_VENDOR "Vendrix" CACHE STRING "Maker named in the packages")
set(VENDRIX_PACKAGE_MAINTAINER "Vendrix <vendrix@vendrix.com.br>"
    CACHE STRING "Maintainer of the Debian package (name <e-mail>)")

set(CPACK_PACKAGE_NAME vendrix)
set(CPACK_PACKAGE_VENDOR "${VENDRIX_PACKAGE_VENDOR}")
set(CPACK_PACKAGE_VERSION "${VENDRIX_VERSION_TEXT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "O representante entra com o usuário da empresa, importa os dados\n"
  "comerciais para um banco local e trabalha sem conexão: clientes, títulos,\n"
  "produtos com preços e estoque, pedidos com documento em PDF, enviados ao\n"
  "servidor da empresa quando prontos.")
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX package)

if(UNIX AND NOT APPLE)
  # The program in its own folder under /usr/lib, as it runs from the build folder; the command
  # on PATH is a link to it (the host finds data/ beside the real file, links resolved). The
  # images and fonts, not tied to the machine's architecture, live under /usr/share and are
  # linked into data/. The installation settings are a configuration file in /etc, kept across
  # upgrades, which the program reads through the vendrix.ini link beside it.
  set(VENDRIX_INSTALL_DIR lib/vendrix)
  set(VENDRIX_CONFIG_DIR /etc/vendrix)
  set(_links ${CMAKE_BINARY_DIR}/install_links)
  file(MAKE_DIRECTORY ${_links}/bin ${_links}/program ${_links}/data)
  file(CREATE_LINK ../${VENDRIX_INSTALL_DIR}/vendrix ${_links}/bin/vendrix SYMBOLIC)
  file(CREATE_LINK ${VENDRIX_CONFIG_DIR}/vendrix.ini ${_links}/program/vendrix.ini SYMBOLIC)
  file(CREATE_LINK ../../../share/vendrix/assets ${_links}/data/assets SYMBOLIC)

  install(TARGETS vendrix RUNTIME DESTINATION ${VENDRIX_INSTALL_DIR})
  install(TARGETS app LIBRARY DESTINATION ${VENDRIX_INSTALL_DIR}/data
          PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  install(FILES ${_links}/program/vendrix.ini DESTINATION ${VENDRIX_INSTALL_DIR})
  install(FILES ${_links}/data/assets DESTINATION ${VENDRIX_INSTALL_DIR}/data)
  install(FILES ${_links}/bin/vendrix DESTINATION bin)
  # The font is Debian's own (fonts-mplus ships the same files): linked, not copied.
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION share/vendrix/assets
          PATTERN mplus1 EXCLUDE)
  file(MAKE_DIRECTORY ${_links}/fonts)
  file(GLOB _fonts ${CMAKE_SOURCE_DIR}/assets/fonts/mplus1/*.otf)
  foreach(_font IN LISTS _fonts)
    get_filename_component(_name ${_font} NAME)
    file(CREATE_LINK ../../../../fonts/opentype/mplus/${_name} ${_links}/fonts/${_name} SYMBOLIC)
    install(FILES ${_links}/fonts/${_name} DESTINATION share/vendrix/assets/fonts/mplus1)
  endforeach()
  # Absolute: /etc whatever the prefix (install with DESTDIR to stage it elsewhere).
  install(FILES ${CMAKE_SOURCE_DIR}/config/vendrix.ini DESTINATION ${VENDRIX_CONFIG_DIR})

  set(_linux ${CMAKE_SOURCE_DIR}/packaging/linux)
  install(FILES ${_linux}/vendrix.desktop DESTINATION share/applications)
  foreach(_size 16 24 32 48 64 128 256)
    install(FILES ${_linux}/icons/vendrix-${_size}.png
            DESTINATION share/icons/hicolor/${_size}x${_size}/apps RENAME vendrix.png)
  endforeach()

  # Documentation as Debian wants it: compressed without a timestamp, the copyright in its
  # machine-readable form.
  find_program(VENDRIX_GZIP gzip REQUIRED)
  string(TIMESTAMP VENDRIX_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
  set(_doc ${CMAKE_BINARY_DIR}/package_doc)
  configure_file(${_linux}/copyright.in ${_doc}/copyright @ONLY)
  configure_file(${_linux}/changelog.in ${_doc}/changelog @ONLY)
  configure_file(${_linux}/vendrix.1 ${_doc}/vendrix.1 @ONLY)
  add_custom_command(
    OUTPUT ${_doc}/changelog.gz ${_doc}/vendrix.1.gz
    COMMAND ${VENDRIX_GZIP} -9nkf ${_doc}/changelog ${_doc}/vendrix.1
    DEPENDS ${_doc}/changelog ${_doc}/vendrix.1
    COMMENT "Compressing the package's documentation")
  add_custom_target(vendrix_package_doc ALL DEPENDS ${_doc}/changelog.gz ${_doc}/vendrix.1.gz)
  install(FILES ${_doc}/copyright ${_doc}/changelog.gz DESTINATION share/doc/vendrix)
  install(FILES ${_doc}/vendrix.1.gz DESTINATION share/man/man1)

  # Files in /etc are the administrator's once changed: dpkg must not overwrite them.
  file(WRITE ${CMAKE_BINARY_DIR}/package_control/conffiles "${VENDRIX_CONFIG_DIR}/vendrix.ini\n")

  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE VENDRIX_DEB_ARCH
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT VENDRIX_DEB_ARCH)
    set(VENDRIX_DEB_ARCH amd64)
  endif()
  set(VENDRIX_DEB_FILE
      ${CMAKE_BINARY_DIR}/package/vendrix_${VENDRIX_VERSION_TEXT}_${VENDRIX_DEB_ARCH}.deb)

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME vendrix_${VENDRIX_VERSION_TEXT}_${VENDRIX_DEB_ARCH}.deb)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${VENDRIX_DEB_ARCH})
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VENDRIX_PACKAGE_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SECTION misc)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The libraries come from the binaries (dpkg-shlibdeps). What the binaries cannot tell: Qt's
  # platform plug-ins are loaded at run time, the font is linked, and Qt's Portuguese texts are
  # welcome but optional.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-mplus")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/package_control/conffiles)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()

if(WIN32)
  # One folder as the program runs: vendrix.exe with the settings beside it, data\app.so and
  # data\assets, and every DLL they load (the toolkit's by windeployqt, the other libraries from
  # the dependency scan, the compiler's run-time).
  install(TARGETS vendrix RUNTIME DESTINATION .
          RUNTIME_DEPENDENCY_SET vendrix_runtime)
  # The import library of app.so serves nothing at run time.
  install(TARGETS app RUNTIME DESTINATION data LIBRARY DESTINATION data
          ARCHIVE DESTINATION lib EXCLUDE_FROM_ALL
          RUNTIME_DEPENDENCY_SET vendrix_runtime)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION data/assets)
  install(FILES ${CMAKE_SOURCE_DIR}/config/vendrix.ini DESTINATION .)
  # Windows looks for the DLLs of data\app.so beside vendrix.exe.
  install(RUNTIME_DEPENDENCY_SET vendrix_runtime DESTINATION .
          PRE_EXCLUDE_REGEXES "^api-ms-" "^ext-ms-"
          POST_EXCLUDE_REGEXES ".*[/\\\\][Ss]ystem32[/\\\\].*"
          DIRECTORIES $<TARGET_FILE_DIR:Qt6::Core>
                      "${VCPKG_INSTALLED_DIR}/${VCPKG_TARGET_TRIPLET}/$<$<CONFIG:Debug>:debug/>bin")
  set(CMAKE_INSTALL_SYSTEM_RUNTIME_DESTINATION .)
  include(InstallRequiredSystemLibraries)

  # Qt's plug-ins (platform, styles, image formats, TLS) and its Portuguese texts.
  if(TARGET Qt6::windeployqt)
    get_target_property(VENDRIX_WINDEPLOYQT Qt6::windeployqt IMPORTED_LOCATION)
  endif()
  if(NOT VENDRIX_WINDEPLOYQT)
    find_program(VENDRIX_WINDEPLOYQT windeployqt HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}"
                 "${VCPKG_INSTALLED_DIR}/${VCPKG_TARGET_TRIPLET}/tools/Qt6/bin" REQUIRED)
  endif()
  install(CODE "
    execute_process(
      COMMAND \"${VENDRIX_WINDEPLOYQT}\" --dir \"\${CMAKE_INSTALL_PREFIX}\" --no-compiler-runtime
              --translations pt_BR
              \"\${CMAKE_INSTALL_PREFIX}/vendrix.exe\" \"\${CMAKE_INSTALL_PREFIX}/data/app.so\"
      RESULT_VARIABLE _result)
    if(NOT _result EQUAL 0)
      message(FATAL_ERROR \"windeployqt failed: \${_result}\")
    endif()")

  set(CPACK_GENERATOR ZIP NSIS)
  set(CPACK_PACKAGE_INSTALL_DIRECTORY Vendrix)
  set(CPACK_PACKAGE_EXECUTABLES vendrix Vendrix)
  set(CPACK_NSIS_MUI_ICON ${CMAKE_SOURCE_DIR}/runner/platform/win32/vendrix.ico)
  set(CPACK_NSIS_MUI_UNIICON ${CMAKE_SOURCE_DIR}/runner/platform/win32/vendrix.ico)
  set(CPACK_NSIS_INSTALLED_ICON_NAME vendrix.exe)
  set(CPACK_NSIS_DISPLAY_NAME Vendrix)
  set(CPACK_NSIS_PACKAGE_NAME Vendrix)
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
endif()

include(CPack)
