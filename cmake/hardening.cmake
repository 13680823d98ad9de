# Debian's hardening for the Linux programs: the flags that
# `DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags` gives on Debian 12
# (fortify, stack protector, format security, full RELRO with bind-now).
# PIE needs no flag: Debian's GCC and Clang build position-independent
# executables by default, and dpkg-buildflags adds none either.
# scripts/check-deb.sh checks the packaged programs with hardening-check.
#
# This is the one place the hardening flags are set, for every target of
# the build. Not for other systems (the MinGW-w64 build has its own
# defaults), and not for sanitizer builds (DURERUR_SANITIZE,
# sanitizers.cmake): AddressSanitizer replaces the checks that fortify and
# the stack protector add, and the fortified functions bypass its
# interceptors.
option(DURERUR_HARDENING "Build with Debian's hardening flags (Linux)" ON)

if(DURERUR_HARDENING
   AND CMAKE_SYSTEM_NAME STREQUAL "Linux"
   AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang"
   AND NOT DURERUR_SANITIZE)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  # _FORTIFY_SOURCE works only with optimisation (and warns without it).
  add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
