# Installation and the Debian package (cpack -G DEB).
include(GNUInstallDirs)
install(TARGETS fdpreserve fdpreserve-explain
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES docs/fdpreserve.1 docs/fdpreserve-explain.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fdpreserve)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "decide whether a decomposition preserves its functional dependencies")
set(CPACK_PACKAGE_DESCRIPTION
  "fdpreserve reads the components of a decomposition and a list of functional\n\
dependencies, copies every line it read into a report file and ends the\n\
report with the verdict in Hungarian (dependency-preserving or not).")
set(CPACK_PACKAGE_CONTACT "fdpreserve developers <fdpreserve@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
