# Installation as a desktop program on Linux:
#   bin/pelorin, bin/pelorin-batch      the program and the batch runner
#   bin/pelorin-desktop                 starts the program in a per-user work folder
#   share/pelorin/                      companion files, the manual and the examples
#   share/applications/pelorin.desktop  the menu entry, with its icon in hicolor
# Included from the top CMakeLists.txt.
include(GNUInstallDirs)

if(TARGET pelorin)
  install(TARGETS pelorin pelorin-batch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The companion files are made at build time in the work folder. OPTIONAL: a
# build that skipped one of them still installs the rest.
foreach(companion Logo.ico about.txt TProfileDiagram.png PelorinManual.pdf)
  install(FILES ${CMAKE_BINARY_DIR}/work/${companion}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/pelorin OPTIONAL)
endforeach()

install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/pelorin/examples
        FILES_MATCHING PATTERN "*.csv" PATTERN "*.json" PATTERN "*.md" PATTERN "*.py")
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

install(PROGRAMS ${CMAKE_CURRENT_LIST_DIR}/pelorin-launcher.sh
        DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME pelorin-desktop)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/pelorin.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The menu entry names the launcher by its absolute path, so that it works for a
# prefix that is not on PATH; the prefix is known only at install time
# (cmake --install --prefix), hence the entry is written then.
install(CODE "
  set(PELORIN_LAUNCHER \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/pelorin-desktop\")
  configure_file(\"${CMAKE_CURRENT_LIST_DIR}/pelorin.desktop.in\"
                 \"${CMAKE_BINARY_DIR}/packaging/pelorin.desktop\" @ONLY)
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\"
       TYPE FILE FILES \"${CMAKE_BINARY_DIR}/packaging/pelorin.desktop\")
")
