# nlohmann_json for a cross-build: the library is headers only, so the build machine's copy serves
# any target. Only its own directory is put on the include path; the build machine's other
# headers (/usr/include) must stay out of a Windows build.
find_path(TERVALIN_NLOHMANN_JSON_ROOT nlohmann/json.hpp PATHS /usr/include /usr/local/include
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT TERVALIN_NLOHMANN_JSON_ROOT)
  set(nlohmann_json_FOUND FALSE)
  set(nlohmann_json_NOT_FOUND_MESSAGE "nlohmann/json.hpp not found on the build machine")
  return()
endif()
set(_tervalin_json_dir ${CMAKE_BINARY_DIR}/nlohmann_json-include)
file(MAKE_DIRECTORY ${_tervalin_json_dir})
if(NOT EXISTS ${_tervalin_json_dir}/nlohmann)
  file(CREATE_LINK ${TERVALIN_NLOHMANN_JSON_ROOT}/nlohmann ${_tervalin_json_dir}/nlohmann SYMBOLIC COPY_ON_ERROR)
endif()
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${_tervalin_json_dir})
endif()
