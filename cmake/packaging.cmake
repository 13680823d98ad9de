# CPack: `cpack -G DEB` in a build folder makes a Debian package of what
# `cmake --install` puts in place (the window program with its desktop entry,
# icons and metainfo, and the command-line tool).
set(CPACK_PACKAGE_NAME "durerur")
set(CPACK_PACKAGE_VENDOR "Vovavod")
set(CPACK_PACKAGE_CONTACT "Vovavod <vovavod@dedovi.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Durerur")
set(CPACK_PACKAGE_HOMEPAGE_URL "http://www.dedovi.example/doruzerovo/soft.htm")
set(CPACK_STRIP_FILES ON)
if(NOT CPACK_GENERATOR)
  set(CPACK_GENERATOR "DEB")
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
# Library dependencies (Qt 6 with its xcb platform plugin, ICU) come from
# dpkg-shlibdeps; the window's Chinese texts need a font that has them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk")
include(CPack)
