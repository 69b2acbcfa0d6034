# The adapter's ROM font is converted at build time from the Debian console fonts
# (package console-setup-linux): one face for most glyphs, a second for the ones it lacks.
find_file(TN_ROM_FONT Uni2-VGA16.psf.gz PATHS /usr/share/consolefonts NO_DEFAULT_PATH)
find_file(TN_ROM_FONT_EXTRA FullGreek-VGA16.psf.gz PATHS /usr/share/consolefonts NO_DEFAULT_PATH)
if(NOT TN_ROM_FONT OR NOT TN_ROM_FONT_EXTRA)
  message(FATAL_ERROR "The console fonts are missing: install the Debian package console-setup-linux")
endif()
add_executable(tn_make_rom_font ${CMAKE_SOURCE_DIR}/machine/romfont/make_rom_font.cpp)
target_link_libraries(tn_make_rom_font PRIVATE ZLIB::ZLIB)
set(TN_ROM_FONT_SOURCE ${CMAKE_BINARY_DIR}/generated/rom_font_8x16.cpp)
add_custom_command(OUTPUT ${TN_ROM_FONT_SOURCE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND tn_make_rom_font ${TN_ROM_FONT_SOURCE} ${TN_ROM_FONT} ${TN_ROM_FONT_EXTRA}
  DEPENDS tn_make_rom_font ${TN_ROM_FONT} ${TN_ROM_FONT_EXTRA}
  COMMENT "Converting the adapter's ROM font")
target_sources(tn_machine PRIVATE ${TN_ROM_FONT_SOURCE})
