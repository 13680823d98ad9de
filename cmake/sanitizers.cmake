# DURERUR_SANITIZE: the sanitizers every target is compiled and linked with,
# as -fsanitize= takes them ("address,undefined"), with a fault ending the
# program at once; empty (the default) for none. The asan-ubsan and fuzz
# presets set it. A sanitizer build gets neither Debian's hardening flags
# (hardening.cmake) nor man pages (packaging.cmake).
set(DURERUR_SANITIZE "" CACHE STRING "Sanitizers for every target, as -fsanitize= takes them; empty for none")

if(DURERUR_SANITIZE)
  add_compile_options(-fsanitize=${DURERUR_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${DURERUR_SANITIZE})
endif()
