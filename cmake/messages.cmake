# The command line's messages in other languages: each po/LANG.po compiled
# into the build tree's locale folder, where the program looks beside
# itself, and installed where it looks once installed.
find_program(MSGFMT_PROGRAM msgfmt REQUIRED)
file(GLOB PO_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/po/*.po)
set(MO_FILES)
foreach(po ${PO_FILES})
  get_filename_component(lang ${po} NAME_WE)
  set(mo ${CMAKE_BINARY_DIR}/locale/${lang}/LC_MESSAGES/torumek.mo)
  # --check: a translation must keep its id's placeholders.
  add_custom_command(
    OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/locale/${lang}/LC_MESSAGES
    COMMAND ${MSGFMT_PROGRAM} --check --output-file=${mo} ${po}
    DEPENDS ${po}
    VERBATIM)
  list(APPEND MO_FILES ${mo})
  install(FILES ${mo} DESTINATION share/locale/${lang}/LC_MESSAGES)
endforeach()
add_custom_target(torumek_messages ALL DEPENDS ${MO_FILES})
add_dependencies(torumek torumek_messages)
target_compile_definitions(torumek PRIVATE TORUMEK_LOCALE_DIR="${CMAKE_INSTALL_PREFIX}/share/locale")
