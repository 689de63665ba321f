# Installation under /usr and the Debian package: `cmake --build build --target package`.
include(GNUInstallDirs)

target_compile_definitions(quorel-manager PRIVATE QUOREL_VERSION="${PROJECT_VERSION}")
target_compile_definitions(quorel-tool PRIVATE QUOREL_VERSION="${PROJECT_VERSION}")

# The program finds its shipped files in ../share/quorel-manager beside its own folder.
set(QUOREL_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/quorel-manager)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS quorel-manager quorel-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorel-manager)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quorel developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "designer of the modules of the Quorel web information system")
# The body only: the summary is the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "The administrator's desktop tool for the module catalogue of the Quorel web\n\
information system: log in to the catalogue database (SQL Server through\n\
FreeTDS, or an embedded SQLite demo catalogue), create and find modules, file\n\
them in the group tree, and design their forms, rules and reports.\n\
.\n\
quorel-tool runs the same work from a shell: catalogues, pinyin initials,\n\
table scripts and permission searches.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quorel developers <quorel-manager@quorel.invalid>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_SECTION database)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Plugins and libxlsxwriter are loaded at run time, so the binaries do not name them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-odbc, qt6-qpa-plugins, libxlsxwriter4")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "tdsodbc, fonts-wqy-microhei, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# What Debian asks of every package: its copyright and a changelog compressed without a timestamp.
set(QUOREL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/quorel-manager)
configure_file(data/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.gz
  COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/debian/changelog > ${CMAKE_BINARY_DIR}/debian/changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog
  COMMENT "Compressing the package's changelog")
add_custom_target(package_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.gz)
install(FILES data/debian/copyright ${CMAKE_BINARY_DIR}/debian/changelog.gz DESTINATION ${QUOREL_DOC_DIR})

include(CPack)
