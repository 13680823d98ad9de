# Cross-compiles for Windows x86-64 with Debian's MinGW-w64 (g++-mingw-w64-x86-64)
# and runs the resulting programs under Wine: ctest and custom commands go
# through CMAKE_CROSSCOMPILING_EMULATOR.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(DURERUR_MINGW_PREFIX x86_64-w64-mingw32)
# The POSIX thread model: with GCC 12 the win32 one has no std::mutex, which
# GoogleTest needs. -static below links its winpthread into each program.
set(CMAKE_C_COMPILER ${DURERUR_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DURERUR_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${DURERUR_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${DURERUR_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static runtime: the executables need no MinGW DLLs beside them, under Wine
# or on a real Windows machine.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Wine runs the programs in a throw-away prefix inside the build folder, made
# on first use, so no one's own ~/.wine is touched.
set(DURERUR_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix" CACHE PATH "Wine prefix for running the tests")
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh;${DURERUR_WINEPREFIX}")

# Qt for Windows (scripts/build-qt-windows.sh builds it into a folder of its
# own): its packages are looked up there as well as in the MinGW root.
if(DURERUR_QT_WINDOWS_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH "${DURERUR_QT_WINDOWS_PREFIX}")
endif()
