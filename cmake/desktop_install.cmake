# What an install holds besides the programs: the menu entry, icons,
# AppStream metainfo, the manual, the man page and completion, the report
# schema, the nightly check's user units, and the Debian package made from
# all of it.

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
install(FILES doc/doc-base DESTINATION share/doc-base RENAME torumek)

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

# The schema of --json, for the scripts that read it, and the nightly check
# as systemd user units, which a user turns on (the package enables none).
install(FILES schema/torumek-report.schema.json DESTINATION share/torumek)
install(FILES resources/systemd/torumek-check.service resources/systemd/torumek-check.timer
              resources/systemd/torumek-check@.service resources/systemd/torumek-check@.timer
        DESTINATION lib/systemd/user)

# strip leaves the compiler's .comment section, which a package does not ship.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program bin/torumek libexec/torumek/torumek-window)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${program}\"
                      RESULT_VARIABLE status)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR \"objcopy could not remove .comment from \${program}\")
      endif()
    endforeach()
  endif()")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME torumek)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Torumek developers")
# No address this project does not hold: the contact is on a reserved
# domain, and there is no homepage.
set(CPACK_PACKAGE_CONTACT "The Torumek developers <torumek@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "safety copies and change reports for a Windows 3.1 drive or a Wine prefix")
# No semicolon in the text: CMake would hand it on as "\;".
set(CPACK_PACKAGE_DESCRIPTION "Torumek works on the folder that stands for an old PC's drive (a Wine
prefix, the folder an emulator mounts as C:, a disk image copied out).
It keeps dated copies of REG.DAT, AUTOEXEC.BAT and CONFIG.SYS, and its
change check compares WIN.INI, SYSTEM.INI and the file lists of the
WINDOWS and SYSTEM directories with a chosen base, writing what was
added, updated and deleted. On a Wine prefix it also watches the
prefix's system directory (system32 or syswow64) and its registry
(system.reg, user.reg and userdef.reg). The window is in Japanese. A
command line runs the same checks without a window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The desktop's opener shows the manual and documents, and Qt's Japanese
# translation speaks for Qt's own dialogs; dpkg-shlibdeps finds neither.
# Wine is optional.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "wine")
include(CPack)
