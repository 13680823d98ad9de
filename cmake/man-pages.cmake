# Man pages for the Linux programs, written at build time from their --help
# and --version by help2man (cmake/make-man-page.sh), so that they never go
# stale, and installed gzip-compressed in share/man/man1. The text of the
# SEE ALSO section comes from packaging/man/<program>.h2m.
find_program(HELP2MAN_EXECUTABLE help2man)
if(NOT HELP2MAN_EXECUTABLE)
  message(FATAL_ERROR "help2man writes the man pages: install it with "
                      "scripts/install-deps.sh, or configure with -DDURERUR_MAN_PAGES=OFF")
endif()

function(durerur_add_man_page target name_line)
  set(page ${PROJECT_BINARY_DIR}/man/${target}.1.gz)
  set(include ${PROJECT_SOURCE_DIR}/packaging/man/${target}.h2m)
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND ${PROJECT_SOURCE_DIR}/cmake/make-man-page.sh
            $<TARGET_FILE:${target}> ${name_line} ${include} ${page}
    DEPENDS ${target} ${include} ${PROJECT_SOURCE_DIR}/cmake/make-man-page.sh
    COMMENT "Writing the man page of ${target}"
    VERBATIM)
  add_custom_target(${target}_man_page ALL DEPENDS ${page})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

durerur_add_man_page(durerur-cli
  "look up the byte codes of characters and the characters of byte codes")
if(TARGET durerur)
  durerur_add_man_page(durerur
    "look up the byte codes of characters and the characters of byte codes in a window")
endif()
