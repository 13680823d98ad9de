# Run by cpack after it has made a .deb (CPACK_POST_BUILD_SCRIPTS, set by
# cmake/reproducible.cmake): the ar headers of the package's three members
# carry the modes their files were made with, which follow the umask; they
# become 100644, as dpkg-deb writes them.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE "${package}" package_size)
  set(mode_file "${package}.mode")
  file(WRITE "${mode_file}" "100644  ")
  # "!<arch>\n", then per member a 60-byte header (name 16, time 12, uid 6,
  # gid 6, mode 8, size 10, "`\n") and the data, padded to an even length.
  set(offset 8)
  while(offset LESS package_size)
    file(READ "${package}" header OFFSET ${offset} LIMIT 60)
    string(SUBSTRING "${header}" 48 10 member_size)
    string(STRIP "${member_size}" member_size)
    if(NOT member_size MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${package}: no ar member header at ${offset}")
    endif()
    string(SUBSTRING "${header}" 40 8 mode)
    if(NOT mode STREQUAL "100644  ")
      math(EXPR mode_offset "${offset} + 40")
      execute_process(COMMAND dd "if=${mode_file}" "of=${package}" bs=1 seek=${mode_offset}
                              conv=notrunc status=none
                      RESULT_VARIABLE result)
      if(NOT result EQUAL 0)
        message(FATAL_ERROR "${package}: could not write a member's mode")
      endif()
    endif()
    math(EXPR offset "${offset} + 60 + ${member_size} + ${member_size} % 2")
  endwhile()
  file(REMOVE "${mode_file}")
endforeach()
