# Exceptions are thrown and caught across the game (the console answers errors with them);
# emscripten leaves catching off unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
include_directories(BEFORE SYSTEM ${CMAKE_CURRENT_LIST_DIR}/compat)
add_compile_options("SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/compat/Cxx20.h")

# The libraries of the WebAssembly build (emcmake cmake --preset web), under the names the
# native build finds them by, so every layer links them the same way. scripts/web-deps builds
# SDL2, SQLite, Dear ImGui and stb's decoders for the web from Debian's source packages and
# links the header-only libraries from the installed Debian packages.
set(SNIPER_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps" CACHE PATH
  "The web libraries scripts/web-deps built")
set(web_prefix ${SNIPER_WEB_DEPS}/prefix)
foreach(lib SDL2 sqlite3 imgui stb)
  if(NOT EXISTS ${web_prefix}/lib/lib${lib}.a)
    message(FATAL_ERROR "${web_prefix}/lib/lib${lib}.a is missing: run scripts/web-deps (make web does)")
  endif()
endforeach()

function(sniper_web_library target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LIB" "INCLUDES;DEFINES")
  if(arg_LIB)
    add_library(${target} STATIC IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${web_prefix}/lib/${arg_LIB})
  else()
    add_library(${target} INTERFACE IMPORTED GLOBAL)
  endif()
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${arg_INCLUDES}"
    INTERFACE_COMPILE_DEFINITIONS "${arg_DEFINES}")
endfunction()

set(web_headers ${SNIPER_WEB_DEPS}/include)
sniper_web_library(nlohmann_json::nlohmann_json INCLUDES ${web_headers})
sniper_web_library(glm::glm INCLUDES ${web_headers})
# spdlog and fmt header-only: Debian's compiled ones are for this machine.
sniper_web_library(spdlog::spdlog INCLUDES ${web_headers} DEFINES SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY)
sniper_web_library(CLI11::CLI11 INCLUDES ${web_headers})
# tinygltf is one header, linked in beside the others.
set(TINYGLTF_INCLUDE_DIR ${web_headers})
sniper_web_library(SQLite::SQLite3 LIB libsqlite3.a INCLUDES ${web_prefix}/include)
sniper_web_library(stb::stb LIB libstb.a INCLUDES ${web_headers}/stb)
sniper_web_library(SDL2::SDL2 LIB libSDL2.a INCLUDES ${web_prefix}/include)
sniper_web_library(PkgConfig::IMGUI LIB libimgui.a INCLUDES ${web_prefix}/include/imgui)
# WebGL 2 comes with the browser; emscripten's GLES 3 headers declare it.
sniper_web_library(OpenGL::OpenGL)
