# What an install holds besides the programs: the menu entry, icons,
# AppStream metainfo, the manual, the man page and completion, and the
# Debian package made from all of it.

set(TORUMEK_APP_ID io.github.torumek.Torumek)

install(FILES resources/torumek.desktop DESTINATION share/applications)
install(DIRECTORY resources/hicolor DESTINATION share/icons)
install(FILES resources/${TORUMEK_APP_ID}.metainfo.xml DESTINATION share/metainfo)

# The manual the help item opens when there is no help file. A build tree
# holds it where an install puts it, so the window finds it from either.
set(TORUMEK_MANUAL_FILES doc/manual/index.html)
foreach(file IN LISTS TORUMEK_MANUAL_FILES)
  get_filename_component(name ${file} NAME)
  configure_file(${file} ${CMAKE_BINARY_DIR}/share/doc/torumek/${name} COPYONLY)
  install(FILES ${file} DESTINATION share/doc/torumek)
endforeach()
install(FILES doc/copyright DESTINATION share/doc/torumek)

# Debian wants the changelog compressed, and reproducibly (no name, no time).
find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9 -n -c ${CMAKE_SOURCE_DIR}/doc/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/doc/changelog
  VERBATIM)
add_custom_target(torumek_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION share/doc/torumek)

# The man page, compressed the same way, and the bash completion.
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/torumek.1.gz
  COMMAND ${GZIP_PROGRAM} -9 -n -c ${CMAKE_SOURCE_DIR}/man/torumek.1 > ${CMAKE_BINARY_DIR}/torumek.1.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/man/torumek.1
  VERBATIM)
add_custom_target(torumek_man_page ALL DEPENDS ${CMAKE_BINARY_DIR}/torumek.1.gz)
install(FILES ${CMAKE_BINARY_DIR}/torumek.1.gz DESTINATION share/man/man1)
install(FILES completion/torumek.bash DESTINATION share/bash-completion/completions RENAME torumek)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME torumek)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Torumek developers")
set(CPACK_PACKAGE_CONTACT "The Torumek developers <torumek@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "safety copies of a Windows 3.1 configuration, with change reports")
set(CPACK_PACKAGE_DESCRIPTION "Torumek works on the folder that stands for an old PC's drive (a Wine
prefix, the folder an emulator mounts as C:, a disk image copied out).
It keeps dated copies of REG.DAT, AUTOEXEC.BAT and CONFIG.SYS, and its
change check compares WIN.INI, SYSTEM.INI and the file lists of the
WINDOWS and SYSTEM directories with a chosen base, writing what was
added, updated and deleted. The window is in Japanese\; a command line
runs the same checks without a window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/torumek/torumek")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The desktop's opener shows the manual and documents; Wine is optional.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "wine")
include(CPack)
