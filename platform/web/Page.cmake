# The page: sniper.js and sniper.wasm from app/web/main.cpp (the page's entry, an executable
# beside the native one in app/), the content packed into sniper.data (assets/ at /assets, the
# UI's font at its Debian path), and index.html, all in SNIPER_WEB_OUT (make web: build/web/).
set(SNIPER_WEB_OUT ${CMAKE_BINARY_DIR}/page CACHE PATH "Where the page is written")
set(web_out ${SNIPER_WEB_OUT})
file(MAKE_DIRECTORY ${web_out})
add_executable(sniper app/web/main.cpp platform/web/Unsupported.cpp)
target_link_libraries(sniper PRIVATE sniper_app_lib)
set_target_properties(sniper PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${web_out} SUFFIX .js)
set(font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
target_link_options(sniper PRIVATE
  -fexceptions
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  -sTOTAL_STACK=2097152
  -sEXIT_RUNTIME=0
  -sEXPORTED_FUNCTIONS=_main,_sniper_start,_sniper_run_script,_sniper_console,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,FS,UTF8ToString,stringToUTF8,lengthBytesUTF8,IDBFS
  -lidbfs.js
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/platform/web/library.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${font}@${font}")
set_property(TARGET sniper APPEND PROPERTY LINK_DEPENDS ${font}
  ${CMAKE_SOURCE_DIR}/platform/web/library.js)
add_custom_command(TARGET sniper POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/platform/web/index.html
    ${web_out}/index.html)
