# What every Windows program gets, and the notices of the shipped ones.
# Included before the folders that make the programs; the rest of the work
# is deferred until every folder has made its targets.
#
# - The image's load configuration (resources/windows/load_config.cpp): the
#   DLLs a program imports are looked up in System32 only, never beside it.
#   GNU ld 2.40 links the structure but does not enter it in the image's
#   data directory: scripts/pe-load-config.py does that, as the last step of
#   every executable's link rule.
# - Linker maps of Durerur.exe and durerur-cli.exe in BUILD/link-maps: they
#   say which archive members the programs hold, and
# - THIRD-PARTY-NOTICES.txt in the build folder, generated from those maps,
#   the attribution files of the Qt source (DURERUR_QT_SOURCE_NOTICES, the
#   folder scripts/qt-source-notices.sh prints) and the copyright files of
#   Debian's MinGW-w64 packages (scripts/windows-notices.py).

find_program(DURERUR_PYTHON3 python3 REQUIRED)
add_library(durerur_load_config OBJECT ${PROJECT_SOURCE_DIR}/resources/windows/load_config.cpp)
list(APPEND CMAKE_CXX_LINK_EXECUTABLE
     "${DURERUR_PYTHON3} ${PROJECT_SOURCE_DIR}/scripts/pe-load-config.py ${CMAKE_NM} <TARGET>")

# Every executable target of DIR and the folders below it.
function(durerur_add_load_config dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${target} PRIVATE $<TARGET_OBJECTS:durerur_load_config>)
      # Nothing refers to the structure, and Qt links with --gc-sections.
      target_link_options(${target} PRIVATE "LINKER:--require-defined=_load_config_used")
    endif()
  endforeach()
  get_property(folders DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(folder IN LISTS folders)
    durerur_add_load_config(${folder})
  endforeach()
endfunction()

set(DURERUR_QT_SOURCE_NOTICES "" CACHE PATH
    "Attribution files of the Qt source for the notices (scripts/qt-source-notices.sh)")

function(durerur_windows_programs_finish)
  durerur_add_load_config(${PROJECT_SOURCE_DIR})

  set(link_maps ${PROJECT_BINARY_DIR}/link-maps)
  set(map_arguments)
  set(map_programs)
  foreach(target IN ITEMS durerur durerur-cli)
    if(TARGET ${target})
      get_target_property(name ${target} OUTPUT_NAME)
      if(NOT name)
        set(name ${target})
      endif()
      target_link_options(${target} PRIVATE "LINKER:-Map=${link_maps}/${name}.map")
      list(APPEND map_arguments --map "${name}.exe=${link_maps}/${name}.map")
      list(APPEND map_programs ${target})
    endif()
  endforeach()
  file(MAKE_DIRECTORY ${link_maps})

  find_program(DURERUR_QTATTRIBUTIONSSCANNER qtattributionsscanner
               PATHS /usr/lib/qt6/libexec NO_CMAKE_FIND_ROOT_PATH)
  # The versions of the MinGW-w64 runtime and of GCC the programs are linked
  # with, as Debian names them.
  foreach(package IN ITEMS mingw-w64-x86-64-dev g++-mingw-w64-x86-64-posix)
    execute_process(COMMAND dpkg-query -W -f=\${Version} ${package}
                    OUTPUT_VARIABLE version RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "The notices need the Debian package ${package} (scripts/install-deps.sh --windows)")
    endif()
    string(MAKE_C_IDENTIFIER "${package}" key)
    set(package_version_${key} "${version}")
  endforeach()

  set(notices_arguments)
  set(notices_depends)
  if(TARGET durerur)
    if(NOT DURERUR_QT_SOURCE_NOTICES OR NOT EXISTS "${DURERUR_QT_SOURCE_NOTICES}/.complete")
      message(FATAL_ERROR "Durerur.exe links Qt: its notices need DURERUR_QT_SOURCE_NOTICES, "
                          "the folder scripts/qt-source-notices.sh prints (make windows passes it)")
    endif()
    if(NOT DURERUR_QTATTRIBUTIONSSCANNER)
      message(FATAL_ERROR "No qtattributionsscanner (Debian package qt6-documentation-tools)")
    endif()
    list(APPEND notices_arguments --qt-notices "${DURERUR_QT_SOURCE_NOTICES}"
         --scanner "${DURERUR_QTATTRIBUTIONSSCANNER}")
    list(APPEND notices_depends "${DURERUR_QT_SOURCE_NOTICES}/debian-source-version")
  endif()

  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/THIRD-PARTY-NOTICES.txt ${link_maps}/components.txt
    COMMAND ${DURERUR_PYTHON3} ${PROJECT_SOURCE_DIR}/scripts/windows-notices.py generate
            --output ${PROJECT_BINARY_DIR}/THIRD-PARTY-NOTICES.txt
            --components ${link_maps}/components.txt
            --version ${PROJECT_VERSION}
            ${notices_arguments}
            --mingw-copyright /usr/share/doc/mingw-w64-x86-64-dev/copyright
            --mingw-version ${package_version_mingw_w64_x86_64_dev}
            --gcc-copyright /usr/share/doc/gcc-mingw-w64-base/copyright
            --gcc-version ${package_version_g___mingw_w64_x86_64_posix}
            ${map_arguments}
    DEPENDS ${map_programs} ${PROJECT_SOURCE_DIR}/scripts/windows-notices.py ${notices_depends}
    COMMENT "Third-party notices of the Windows programs"
    VERBATIM)
  add_custom_target(durerur_notices ALL DEPENDS ${PROJECT_BINARY_DIR}/THIRD-PARTY-NOTICES.txt)

  if(DURERUR_BUILD_TESTS)
    # The generator on small fixtures (on the build machine, not under Wine).
    add_test(NAME windows_notices_generator
             COMMAND ${DURERUR_PYTHON3} ${PROJECT_SOURCE_DIR}/tests/packaging/windows-notices-test.py
                     ${DURERUR_QTATTRIBUTIONSSCANNER})
    set_tests_properties(windows_notices_generator PROPERTIES LABELS packaging)
  endif()
endfunction()
cmake_language(DEFER CALL durerur_windows_programs_finish)
