# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the POSIX
# threads flavour, which C++ threads need). Used by scripts/windows.sh.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KESTRIN_MINGW_HOST x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KESTRIN_MINGW_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KESTRIN_MINGW_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${KESTRIN_MINGW_HOST}-windres)

# Libraries and headers for Windows only: the compiler's, and any given with
# -DCMAKE_FIND_ROOT_PATH (scripts/windows.sh gives wxWidgets' prefix);
# programs that run during the build are the build machine's.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${KESTRIN_MINGW_HOST})
list(REMOVE_DUPLICATES CMAKE_FIND_ROOT_PATH)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
