# Cross-build for 64-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-x86-64-posix; the posix
# thread model gives std::thread). Use with -DTERVALIN_GUI=OFF -DTERVALIN_BENCH=OFF; the .exe files
# run under Wine (scripts/windows-test.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TERVALIN_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TERVALIN_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TERVALIN_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TERVALIN_MINGW_PREFIX}-windres)

# Libraries, headers and packages come from the target's tree only. nlohmann_json (headers only)
# is taken from the build machine through a package file of ours; GoogleTest is compiled from
# source (tests/CMakeLists.txt).
set(CMAKE_FIND_ROOT_PATH /usr/${TERVALIN_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(nlohmann_json_DIR ${CMAKE_CURRENT_LIST_DIR}/cross CACHE PATH "")

# A static runtime: the programs need no MinGW DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Tests and examples run through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
