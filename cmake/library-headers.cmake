# How a library's users include its headers: by the library's folder name,
# "conversion/code_page.h", with nothing else of the source tree on their
# include path.
#
# durerur_library_headers(TARGET NAME) makes NAME in BUILD/<folder>/include a
# link to the library's source folder (where links cannot be made, copies of
# its headers, made again whenever one changes) and gives TARGET that include
# folder as a public include path.
function(durerur_library_headers target name)
  set(include_dir ${CMAKE_CURRENT_BINARY_DIR}/include)
  set(link ${include_dir}/${name})
  file(MAKE_DIRECTORY ${include_dir})
  set(linked_to "")
  if(IS_SYMLINK ${link})
    file(READ_SYMLINK ${link} linked_to)
  endif()
  if(NOT linked_to STREQUAL CMAKE_CURRENT_SOURCE_DIR)
    # A link to another folder (a moved source tree) goes first.
    file(REMOVE ${link})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${link} SYMBOLIC RESULT link_result)
    if(NOT link_result EQUAL 0)
      file(GLOB headers RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
           ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
      foreach(header IN LISTS headers)
        configure_file(${header} ${link}/${header} COPYONLY)
      endforeach()
    endif()
  endif()
  target_include_directories(${target} PUBLIC ${include_dir})
endfunction()
