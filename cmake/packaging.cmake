# CPack: `cpack -G DEB` in a Linux build folder makes a Debian package of
# what `cmake --install` puts in place (the window program with its desktop
# entry, icons and metainfo, and the command-line tool). In a Windows build
# folder `cpack` makes a portable zip and a 64-bit NSIS setup program of the
# programs and a read-me (scripts/package-windows.sh builds and tries both).
set(CPACK_PACKAGE_NAME "durerur")
set(CPACK_PACKAGE_VENDOR "Vovavod")
set(CPACK_PACKAGE_CONTACT "Vovavod <${DURERUR_MAKER_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Durerur")
set(CPACK_PACKAGE_HOMEPAGE_URL "${DURERUR_MAKER_URL}")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  # Durerur-<version>-win64.zip and Durerur-<version>-win64-setup.exe (the
  # suffix comes from cpack-windows.cmake, read by cpack per generator).
  set(CPACK_PACKAGE_NAME "Durerur")
  set(CPACK_PACKAGE_FILE_NAME "Durerur-${PROJECT_VERSION}-win64")
  if(NOT CPACK_GENERATOR)
    set(CPACK_GENERATOR "ZIP;NSIS")
  endif()
  set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/cpack-windows.cmake")
  set(CPACK_PACKAGE_CHECKSUM SHA256)

  # The setup program: cmake/NSIS.template.in is CMake's own template made
  # into a 64-bit program, which is what lets $PROGRAMFILES64 mean
  # "C:\Program Files" and the registry entries land in the 64-bit view.
  set(CPACK_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}")
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  set(CPACK_NSIS_PACKAGE_NAME "Durerur")
  set(CPACK_NSIS_DISPLAY_NAME "Durerur")
  # One key for every version, so that a newer setup program finds the older
  # installation and removes it first.
  set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Durerur")
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
  # The programs sit at the top of the install folder; the window program
  # gets the Start-menu entry "Durerur" and gives Add/Remove Programs its icon.
  set(CPACK_NSIS_EXECUTABLES_DIRECTORY ".")
  if(TARGET durerur)
    set(CPACK_PACKAGE_EXECUTABLES "Durerur;Durerur")
    set(CPACK_NSIS_INSTALLED_ICON_NAME "Durerur.exe")
  else()
    set(CPACK_NSIS_INSTALLED_ICON_NAME "durerur-cli.exe")
  endif()
  set(CPACK_NSIS_MUI_ICON "${PROJECT_SOURCE_DIR}/resources/durerur.ico")
  set(CPACK_NSIS_MUI_UNIICON "${PROJECT_SOURCE_DIR}/resources/durerur.ico")
  set(CPACK_NSIS_URL_INFO_ABOUT "${CPACK_PACKAGE_HOMEPAGE_URL}")
  set(CPACK_NSIS_CONTACT "${CPACK_PACKAGE_CONTACT}")
  # The licence page before the install (skipped by /S): the MIT licence
  # and where the third-party notices are.
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
  string(APPEND licence "\n"
         "The third-party software inside the programs and its licences are\n"
         "listed in THIRD-PARTY-NOTICES.txt, installed beside the programs.\n")
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/setup-licence.txt CONTENT "${licence}"
       @ONLY NEWLINE_STYLE CRLF)
  set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_BINARY_DIR}/setup-licence.txt)
  set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
  set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
  # The setup program's own version block, shown in its file properties
  # (single quotes: CPack copies the value into its configuration as it is).
  string(JOIN "\n  " CPACK_NSIS_DEFINES
    "VIProductVersion '${PROJECT_VERSION}'"
    "VIAddVersionKey /LANG=0 'ProductName' 'Durerur'"
    "VIAddVersionKey /LANG=0 'ProductVersion' '${PROJECT_VERSION}'"
    "VIAddVersionKey /LANG=0 'FileDescription' 'Durerur Setup'"
    "VIAddVersionKey /LANG=0 'FileVersion' '${PROJECT_VERSION}'"
    "VIAddVersionKey /LANG=0 'CompanyName' '${CPACK_PACKAGE_VENDOR}'")

  # The read-me, the licence and the third-party notices (made by
  # cmake/windows-programs.cmake), in both packages, with Windows line ends
  # for Notepad.
  configure_file(${PROJECT_SOURCE_DIR}/resources/windows/README.txt.in
                 ${PROJECT_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt
                 @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/LICENSE.txt DESTINATION .)
  if(MINGW)
    install(FILES ${PROJECT_BINARY_DIR}/THIRD-PARTY-NOTICES.txt DESTINATION .)
  endif()
else()
  if(NOT CPACK_GENERATOR)
    set(CPACK_GENERATOR "DEB")
  endif()
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
  # Library dependencies (Qt 6 with its xcb platform plugin, ICU) come from
  # dpkg-shlibdeps; the window's Chinese texts need a font that has them.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk")
  # The extended description (the summary above is its first line) and
  # control files with the modes Debian expects.
  file(READ ${PROJECT_SOURCE_DIR}/packaging/debian/description CPACK_DEBIAN_PACKAGE_DESCRIPTION)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

  # What Debian wants beside the programs: the machine-readable copyright
  # file, the changelog compressed reproducibly (no name or time in the
  # gzip header), and a man page for each program.
  set(debian_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/durerur)
  set(changelog ${PROJECT_SOURCE_DIR}/packaging/debian/changelog)
  add_custom_command(OUTPUT changelog.gz
    COMMAND sh -c "gzip -n -9 -c \"$1\" > changelog.gz.tmp && mv changelog.gz.tmp changelog.gz"
            sh ${changelog}
    DEPENDS ${changelog}
    VERBATIM)
  add_custom_target(debian_changelog ALL DEPENDS changelog.gz)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright
                ${PROJECT_BINARY_DIR}/changelog.gz
          DESTINATION ${debian_doc_dir})
  set(man_pages_default ON)
  if(DURERUR_SANITIZE)
    set(man_pages_default OFF)
  endif()
  option(DURERUR_MAN_PAGES "Write the man pages with help2man" ${man_pages_default})
  if(DURERUR_MAN_PAGES)
    include(${CMAKE_CURRENT_LIST_DIR}/man-pages.cmake)
  endif()

  # A stripped install (CPack's) also drops the .comment section,
  # which holds only the compilers' names, as Debian's dh_strip does.
  set(installed_programs $<TARGET_FILE_NAME:durerur-cli>)
  if(TARGET durerur)
    list(APPEND installed_programs $<TARGET_FILE_NAME:durerur>)
  endif()
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      foreach(program ${installed_programs})
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
                        COMMAND_ERROR_IS_FATAL ANY)
      endforeach()
    endif()")
endif()
include(CPack)
