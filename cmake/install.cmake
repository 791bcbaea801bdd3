# Where the program finds its resources, how `cmake --install` lays it out, and the packages
# CPack builds from that layout: a .deb on Linux, a ZIP or an NSIS installer on Windows.
#
# Linux:   bin/kavimor, lib/kavimor/plugins/libkavimor_report.so (the report library),
#          share/kavimor/{assets,styles,data}, the menu entry and the icon theme.
# Windows: kavimor.exe and kavimor_report.dll with assets\, styles\ and data\ beside them, and
#          Qt's libraries (Qt Charts for the report library's sake) placed by windeployqt at
#          install time.

include(GNUInstallDirs)

if(WIN32)
  set(KAVIMOR_INSTALL_BINDIR .)
  set(KAVIMOR_INSTALL_RESOURCEDIR .)
  set(KAVIMOR_INSTALL_LIBRARYDIR .)
else()
  set(KAVIMOR_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
  set(KAVIMOR_INSTALL_RESOURCEDIR ${CMAKE_INSTALL_DATADIR}/kavimor)
  # The report library is the program's own, opened by it, not one for other programs to link:
  # a folder of the program's own that the dynamic linker's cache does not cover (so the package
  # needs no ldconfig script).
  set(KAVIMOR_INSTALL_LIBRARYDIR ${CMAKE_INSTALL_LIBDIR}/kavimor/plugins)
endif()

# The program decides its resource folder from its own location: inside this build tree it is
# the source folder; installed, it is the way from the bin folder to the resource folder.
file(RELATIVE_PATH KAVIMOR_INSTALLED_RESOURCES /prefix/${KAVIMOR_INSTALL_BINDIR}
     /prefix/${KAVIMOR_INSTALL_RESOURCEDIR})
if(KAVIMOR_INSTALLED_RESOURCES STREQUAL "")
  set(KAVIMOR_INSTALLED_RESOURCES .)
endif()
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/store/paths.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS KAVIMOR_BUILD_TREE="${CMAKE_BINARY_DIR}" KAVIMOR_SOURCE_TREE="${CMAKE_SOURCE_DIR}"
  KAVIMOR_INSTALLED_RESOURCES="${KAVIMOR_INSTALLED_RESOURCES}")

# The same for the report library, which the program opens at the first report or export.
file(RELATIVE_PATH KAVIMOR_INSTALLED_LIBRARIES /prefix/${KAVIMOR_INSTALL_BINDIR}
     /prefix/${KAVIMOR_INSTALL_LIBRARYDIR})
if(KAVIMOR_INSTALLED_LIBRARIES STREQUAL "")
  set(KAVIMOR_INSTALLED_LIBRARIES .)
endif()
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/dashboard/report_library.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS KAVIMOR_INSTALLED_LIBRARIES="${KAVIMOR_INSTALLED_LIBRARIES}")

install(TARGETS kavimor RUNTIME DESTINATION ${KAVIMOR_INSTALL_BINDIR})
install(TARGETS kavimor_report_library LIBRARY DESTINATION ${KAVIMOR_INSTALL_LIBRARYDIR}
  RUNTIME DESTINATION ${KAVIMOR_INSTALL_LIBRARYDIR})

# The resources. The seed database and the raster icons are made by the build; the Vazirmatn
# files and their licence are there only when the set-up could fetch them.
install(FILES ${CMAKE_SOURCE_DIR}/assets/Kavimor.ico ${CMAKE_SOURCE_DIR}/assets/logo.jpg
  DESTINATION ${KAVIMOR_INSTALL_RESOURCEDIR}/assets)
install(DIRECTORY assets/icons DESTINATION ${KAVIMOR_INSTALL_RESOURCEDIR}/assets)
install(DIRECTORY assets/fonts DESTINATION ${KAVIMOR_INSTALL_RESOURCEDIR}/assets OPTIONAL
  FILES_MATCHING PATTERN "Vazirmatn-*.ttf" PATTERN "OFL.txt")
install(FILES styles/theme.qss DESTINATION ${KAVIMOR_INSTALL_RESOURCEDIR}/styles)
install(FILES ${CMAKE_SOURCE_DIR}/data/database.db DESTINATION ${KAVIMOR_INSTALL_RESOURCEDIR}/data)

if(UNIX AND NOT APPLE)
  # The desktop's menu entry and its icon, scalable and in the raster sizes menus ask for.
  set(KAVIMOR_ICON_THEME ${CMAKE_BINARY_DIR}/icon-theme/hicolor)
  set(KAVIMOR_ICON_SIZES 16 24 32 48 64 128 256)
  set(KAVIMOR_ICON_PNGS)
  foreach(size ${KAVIMOR_ICON_SIZES})
    list(APPEND KAVIMOR_ICON_PNGS ${KAVIMOR_ICON_THEME}/${size}x${size}/apps/kavimor.png)
  endforeach()
  add_custom_command(OUTPUT ${KAVIMOR_ICON_PNGS}
    COMMAND make_resources --icon-theme ${CMAKE_SOURCE_DIR} ${KAVIMOR_ICON_THEME}
    DEPENDS make_resources ${CMAKE_SOURCE_DIR}/assets/logo.svg
    COMMENT "Drawing the menu icon's raster sizes")
  add_custom_target(icon_theme ALL DEPENDS ${KAVIMOR_ICON_PNGS})

  install(FILES packaging/linux/kavimor.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES assets/logo.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    RENAME kavimor.svg)
  install(DIRECTORY ${KAVIMOR_ICON_THEME}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
endif()

if(WIN32)
  # windeployqt puts the Qt libraries and plugins (SQLite driver, SVG, ICO and JPEG readers,
  # the Windows platform) beside the installed program, with Qt's Persian translation of its own
  # texts in translations\ (the program looks there); it sits next to Qt's qmake.
  get_target_property(KAVIMOR_QMAKE Qt6::qmake LOCATION)
  get_filename_component(KAVIMOR_QT_BIN "${KAVIMOR_QMAKE}" DIRECTORY)
  find_program(WINDEPLOYQT_EXECUTABLE windeployqt HINTS "${KAVIMOR_QT_BIN}" "${Qt6_DIR}/../../../bin")
  if(WINDEPLOYQT_EXECUTABLE)
    install(CODE "
      execute_process(COMMAND \"${WINDEPLOYQT_EXECUTABLE}\" --translations fa
                              \"\${CMAKE_INSTALL_PREFIX}/kavimor.exe\"
                              \"\${CMAKE_INSTALL_PREFIX}/kavimor_report.dll\"
                      COMMAND_ERROR_IS_FATAL ANY)")
  else()
    message(WARNING "windeployqt was not found beside ${KAVIMOR_QMAKE}: the install tree will lack Qt's libraries")
  endif()
endif()

# Packages: `cpack -G DEB` (Linux), `cpack -G ZIP` or `cpack -G NSIS` (Windows).
set(CPACK_PACKAGE_NAME kavimor)
set(CPACK_PACKAGE_VENDOR "Kavimor")
set(CPACK_PACKAGE_CONTACT "Kavimor maintainers <maintainers@users.noreply.c-seed-37245bc7.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Record office work items and follow them up until they are done")
set(CPACK_PACKAGE_DESCRIPTION
  "A single-user desktop program in which office staff record letters, calls,\n\
meetings, webinars and notes and follow them up until they are done. Persian,\n\
right to left, with Jalali dates; tray reminders, a desktop agenda widget and\n\
a dated backup of the database at every exit.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Kavimor)
set(CPACK_PACKAGE_EXECUTABLES kavimor Kavimor)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_NSIS_DISPLAY_NAME Kavimor)
  set(CPACK_NSIS_PACKAGE_NAME Kavimor)
  set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
  set(CPACK_NSIS_MUI_ICON ${CMAKE_SOURCE_DIR}/assets/Kavimor.ico)
  set(CPACK_NSIS_INSTALLED_ICON_NAME kavimor.exe)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION misc)
  # The libraries the program and its report library link (Qt, with Qt Charts for the report, ICU,
  # libxlsxwriter) come from dpkg-shlibdeps; what it loads at run time is named here: the SQLite driver, the SVG image
  # plugin, the colour emoji font and Qt's Persian translation of its own texts.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6svg6, fonts-noto-color-emoji, qt6-translations-l10n")
endif()

include(CPack)
