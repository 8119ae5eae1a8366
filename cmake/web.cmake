# The WebAssembly build of the Qt-free core and the command line, configured with emcmake
# (Debian's emscripten). Included by the top-level CMakeLists.txt when EMSCRIPTEN is set.

if(TERVALIN_GUI)
  message(FATAL_ERROR "The WebAssembly build is the Qt-free core: configure it with -DTERVALIN_GUI=OFF")
endif()

# nlohmann-json is header-only; the toolchain searches only the emscripten sysroot, and the
# host's /usr/include must not join the include path, so its one directory is linked in alone.
find_path(TERVALIN_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(TERVALIN_HOST_INCLUDE ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${TERVALIN_HOST_INCLUDE})
file(CREATE_LINK ${TERVALIN_JSON_INCLUDE}/nlohmann ${TERVALIN_HOST_INCLUDE}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${TERVALIN_HOST_INCLUDE})

# The core reports errors by exceptions: WebAssembly's own (browsers since 2021, Node 17), whose
# try costs nothing, not the JavaScript emulation that makes every call that may throw a detour
# through JavaScript. The package ships the libraries built for them.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)
# Debian's emscripten runs its JavaScript optimiser under the system Node, which finds acorn
# only here.
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)

# The page (web/): its targets link the core's libraries, which are defined after this file runs;
# CMake resolves the names when it generates.
add_subdirectory(web)
