# The browser edition: both programs compiled to WebAssembly with Emscripten, with the web host
# instead of the window, terminal and headless ones (scripts/web.sh drives this build).
# No Emscripten ports (SDL2, libpng, zlib): the page's own script draws, plays and takes input.

# The hosts' shared parts (key names, presentation, the sound's rendering, screenshot encoding)
# and the web host itself; an object library, so that every export the page calls is linked.
file(GLOB tn_web_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/host/web/*.cpp)
add_library(tn_web_host OBJECT ${tn_web_sources} host/audio_follow.cpp host/host_options.cpp
  host/key_names.cpp host/presentation.cpp host/png_encode.cpp host/run_end.cpp host/output/shown_text.cpp
  host/speaker_tone.cpp host/startup_question.cpp
  host/text_dump.cpp)
target_include_directories(tn_web_host PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(tn_web_host PUBLIC tn_machine)
target_compile_definitions(tn_web_host PRIVATE TN_VERSION="${PROJECT_VERSION}")
# The options are parsed with CLI11 as natively. It is header-only: its folder alone is put on
# the include path, not the system's /usr/include, whose C library is not the browser build's.
find_file(TN_CLI11_HEADER CLI/CLI.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT TN_CLI11_HEADER)
  message(FATAL_ERROR "CLI11 missing: install the Debian package libcli11-dev")
endif()
get_filename_component(tn_cli11_dir ${TN_CLI11_HEADER} DIRECTORY)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/cli11)
file(CREATE_LINK ${tn_cli11_dir} ${CMAKE_BINARY_DIR}/cli11/CLI SYMBOLIC)
target_include_directories(tn_web_host SYSTEM PRIVATE ${CMAKE_BINARY_DIR}/cli11)

set(tn_web_library ${CMAKE_SOURCE_DIR}/host/web/library.js)
set(tn_web_link_options
  -sENVIRONMENT=web
  -sASYNCIFY
  "-sASYNCIFY_IMPORTS=['tn_machine_wait']"
  -sASYNCIFY_STACK_SIZE=65536
  -sINITIAL_MEMORY=33554432
  -sALLOW_MEMORY_GROWTH=1
  -sINVOKE_RUN=0
  -sFORCE_FILESYSTEM=1
  "-sEXPORTED_RUNTIME_METHODS=['callMain','FS','addRunDependency','removeRunDependency','stringToUTF8','UTF8ToString']"
  --js-library ${tn_web_library})

add_executable(tn15 tn15/main.cpp)
target_link_libraries(tn15 PRIVATE tn_tn15 tn_web_host)
add_executable(tn15b tn15b/main.cpp)
target_link_libraries(tn15b PRIVATE tn_tn15b tn_web_host)
foreach(program tn15 tn15b)
  set_target_properties(${program} PROPERTIES SUFFIX ".js" LINK_DEPENDS ${tn_web_library})
  target_link_options(${program} PRIVATE ${tn_web_link_options})
endforeach()
