# The adapter's ROM font is converted at build time from the Debian console fonts (package
# console-setup-linux). Each face lacks a few code page 437 glyphs; the next one fills them in.
set(TN_ROM_FONT_FACES FullGreek-VGA16 Lat15-VGA16 Uni2-VGA16)
set(TN_ROM_FONT_FILES)
foreach(face ${TN_ROM_FONT_FACES})
  find_file(TN_ROM_FONT_${face} ${face}.psf.gz PATHS /usr/share/consolefonts NO_DEFAULT_PATH)
  if(NOT TN_ROM_FONT_${face})
    message(FATAL_ERROR "Console font ${face} missing: install the Debian package console-setup-linux")
  endif()
  list(APPEND TN_ROM_FONT_FILES ${TN_ROM_FONT_${face}})
endforeach()
# The converter takes its code page from the machine's own table, compiled into it (the machine
# library itself needs the font first).
add_executable(tn_make_rom_font ${CMAKE_SOURCE_DIR}/machine/bios/romfont/make_rom_font.cpp
  ${CMAKE_SOURCE_DIR}/machine/codepage.cpp)
target_include_directories(tn_make_rom_font PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(tn_make_rom_font PRIVATE ZLIB::ZLIB)
set(TN_ROM_FONT_SOURCE ${CMAKE_BINARY_DIR}/generated/rom_font_8x16.cpp)
add_custom_command(OUTPUT ${TN_ROM_FONT_SOURCE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND tn_make_rom_font ${TN_ROM_FONT_SOURCE} ${TN_ROM_FONT_FILES}
  DEPENDS tn_make_rom_font ${TN_ROM_FONT_FILES}
  COMMENT "Converting the adapter's ROM font")
target_sources(tn_machine PRIVATE ${TN_ROM_FONT_SOURCE})
