# The browser edition: both programs compiled to WebAssembly with Emscripten, with the web host
# instead of the window, terminal and headless ones (scripts/web.sh drives this build).
# No Emscripten ports (SDL2, libpng, zlib): the page's own script draws, plays and takes input.

# The hosts' shared parts (key names, presentation, the sound's rendering, screenshot encoding)
# and the web host itself; an object library, so that every export the page calls is linked.
file(GLOB tn_web_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/host/web/*.cpp)
add_library(tn_web_host OBJECT ${tn_web_sources} host/audio_follow.cpp
  host/key_names.cpp host/presentation.cpp host/png_encode.cpp host/speaker_tone.cpp)
target_include_directories(tn_web_host PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(tn_web_host PUBLIC tn_machine)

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
  -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['callMain','FS','IDBFS','addRunDependency','removeRunDependency','stringToUTF8','UTF8ToString']"
  --js-library ${tn_web_library})

add_executable(tn15 tn15/main.cpp)
target_link_libraries(tn15 PRIVATE tn_tn15 tn_web_host)
add_executable(tn15b tn15b/main.cpp)
target_link_libraries(tn15b PRIVATE tn_tn15b tn_web_host)
foreach(program tn15 tn15b)
  set_target_properties(${program} PROPERTIES SUFFIX ".js" LINK_DEPENDS ${tn_web_library})
  target_link_options(${program} PRIVATE ${tn_web_link_options})
endforeach()
