# Reproducible builds: the same commit gives the same programs and packages,
# whoever builds it, wherever, whenever (scripts/reproducible-check.sh checks
# it). Included from the top-level CMakeLists.txt before any target.
#
# - SOURCE_DATE_EPOCH, from the environment or else the last commit's time,
#   is the one time stamp: it is exported to this configure run (so
#   string(TIMESTAMP) uses it), to every custom command (rcc writes it as the
#   resources' modification time, help2man as a man page's date) and to cpack
#   (reproducible-cpack.cmake: strip writes it into a PE header, and every
#   file in a package gets it as its time).
# - Custom commands also run with TZ=UTC0 and LC_ALL=C.UTF-8, so no generated
#   file picks up the builder's time zone or language.
# - Build paths are mapped away (-ffile-prefix-map): the source folder is
#   ".", the build folder "build", Qt for Windows "qt", in debug information
#   and in __FILE__ alike; moc's files include headers by their name, not by a
#   path from the build folder to the source.
# - Windows programs get no link time stamp in their PE header.

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(DURERUR_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  set(DURERUR_SOURCE_DATE_EPOCH "")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct
                    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                    OUTPUT_VARIABLE DURERUR_SOURCE_DATE_EPOCH
                    OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET RESULT_VARIABLE git_result)
    if(NOT git_result EQUAL 0)
      set(DURERUR_SOURCE_DATE_EPOCH "")
    endif()
    # A new commit (or a checkout) changes the time: configure again then.
    execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --absolute-git-dir
                    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                    OUTPUT_VARIABLE git_dir OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET RESULT_VARIABLE git_result)
    if(git_result EQUAL 0 AND EXISTS "${git_dir}/logs/HEAD")
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${git_dir}/logs/HEAD")
    endif()
  endif()
endif()
if(NOT DURERUR_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(WARNING "Neither SOURCE_DATE_EPOCH nor a git commit gives a time for "
                  "the build's time stamps; the packages will carry today's. "
                  "Set SOURCE_DATE_EPOCH (seconds since 1970) to build them reproducibly.")
  set(DURERUR_SOURCE_DATE_EPOCH "")
else()
  set(ENV{SOURCE_DATE_EPOCH} "${DURERUR_SOURCE_DATE_EPOCH}")
  message(STATUS "SOURCE_DATE_EPOCH: ${DURERUR_SOURCE_DATE_EPOCH}")
endif()

# A file that changes when the time does: a custom command whose output holds
# the time depends on it, so that a build folder built at an earlier commit
# makes that output again.
set(DURERUR_SOURCE_DATE_EPOCH_FILE "${PROJECT_BINARY_DIR}/source-date-epoch.txt")
file(CONFIGURE OUTPUT "${DURERUR_SOURCE_DATE_EPOCH_FILE}" CONTENT "${DURERUR_SOURCE_DATE_EPOCH}\n")

# Custom commands (rcc, generators of documentation) see the same time, time
# zone and language on every machine.
set(custom_environment --unset=LANGUAGE TZ=UTC0 LC_ALL=C.UTF-8)
if(DURERUR_SOURCE_DATE_EPOCH)
  list(APPEND custom_environment SOURCE_DATE_EPOCH=${DURERUR_SOURCE_DATE_EPOCH})
endif()
list(JOIN custom_environment " " custom_environment)
set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM "\"${CMAKE_COMMAND}\" -E env ${custom_environment}")
unset(custom_environment)

set(CMAKE_AUTOMOC_PATH_PREFIX ON)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  # The later map wins where two match (a build folder inside the source).
  set(prefix_maps "${PROJECT_SOURCE_DIR}=." "${PROJECT_BINARY_DIR}=build")
  if(DURERUR_QT_WINDOWS_PREFIX)
    list(APPEND prefix_maps "${DURERUR_QT_WINDOWS_PREFIX}=qt")
  endif()
  foreach(map IN LISTS prefix_maps)
    add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${map}>")
  endforeach()
  unset(prefix_maps)
endif()
if(WIN32 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_link_options(LINKER:--no-insert-timestamp)
endif()

# Packages: installed folders get fixed permissions whatever the umask; cpack
# gets SOURCE_DATE_EPOCH and TZ before its install step (where strip rewrites
# a PE header's time stamp), the .deb's ar headers modes that do not follow
# the umask, and makensis files with the time SOURCE_DATE_EPOCH.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DURERUR_SOURCE_DATE_EPOCH "${DURERUR_SOURCE_DATE_EPOCH}")
list(APPEND CPACK_INSTALL_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/reproducible-cpack.cmake")
list(APPEND CPACK_POST_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/reproducible-deb.cmake")
if(WIN32 AND CMAKE_HOST_UNIX)
  set(CPACK_NSIS_EXECUTABLE "${CMAKE_CURRENT_LIST_DIR}/reproducible-makensis.sh")
endif()
