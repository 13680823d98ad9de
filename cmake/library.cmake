# What every library of the project gets, in one place:
#
# durerur_library(TARGET FOLDER)
# - Its users include its headers by the library's folder name,
#   "conversion/code_page.h", and see nothing else of the source tree: the
#   include folder BUILD/<folder>/include/FOLDER holds a link to each header
#   at the top of the library's folder (where links cannot be made, a copy,
#   made again whenever the header changes). A subfolder, such as
#   conversion/internal/ with the headers only the library's own sources
#   include, is not reachable from there.
# - C++20, for it and for its users.
# - With DURERUR_BUILD_FUZZERS, libFuzzer's coverage feedback from the
#   library's own code (-fsanitize=fuzzer-no-link), not only from the fuzz
#   targets that call it.
function(durerur_library target folder)
  set(include_dir ${CMAKE_CURRENT_BINARY_DIR}/include)
  set(headers_dir ${include_dir}/${folder})
  file(GLOB headers RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  # A link to the whole folder (as an older build tree made it) goes first.
  if(IS_SYMLINK ${headers_dir})
    file(REMOVE ${headers_dir})
  endif()
  file(MAKE_DIRECTORY ${headers_dir})
  file(GLOB present RELATIVE ${headers_dir} ${headers_dir}/*)
  foreach(entry IN LISTS present)
    if(NOT entry IN_LIST headers)
      file(REMOVE ${headers_dir}/${entry})
    endif()
  endforeach()
  foreach(header IN LISTS headers)
    set(source ${CMAKE_CURRENT_SOURCE_DIR}/${header})
    set(link ${headers_dir}/${header})
    set(linked_to "")
    if(IS_SYMLINK ${link})
      file(READ_SYMLINK ${link} linked_to)
    endif()
    if(NOT linked_to STREQUAL source)
      # A link into another tree (a moved source folder) is replaced.
      file(REMOVE ${link})
      file(CREATE_LINK ${source} ${link} SYMBOLIC RESULT link_result)
      if(NOT link_result EQUAL 0)
        configure_file(${source} ${link} COPYONLY)
      endif()
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${include_dir})
  target_compile_features(${target} PUBLIC cxx_std_20)
  if(DURERUR_BUILD_FUZZERS)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# durerur_platform_source(TARGET WIN32_SOURCE ICU_SOURCE)
# A library's layer over the platform, one file per platform: the Win32
# calls on Windows, ICU (linked privately) everywhere else.
function(durerur_platform_source target win32_source icu_source)
  if(WIN32)
    target_sources(${target} PRIVATE ${win32_source})
  else()
    find_package(ICU 72 REQUIRED COMPONENTS uc)
    target_sources(${target} PRIVATE ${icu_source})
    target_link_libraries(${target} PRIVATE ICU::uc)
  endif()
endfunction()
