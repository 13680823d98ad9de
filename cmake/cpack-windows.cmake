# Read by cpack once per generator (CPACK_PROJECT_CONFIG_FILE): the setup
# program's name ends in -setup, so that it and the zip differ by more than
# their extension.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-setup")
endif()
