# The menus' icons at the usual hicolor sizes, drawn from the SVGs at build time by librsvg's
# rsvg-convert, and the AppStream file that software centres read, carrying this release.
find_program(TN_RSVG_CONVERT rsvg-convert)
if(NOT TN_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert missing: install the Debian package librsvg2-bin")
endif()
set(TN_ICON_SIZES 16 32 48 64 128 256)
set(TN_ICON_FILES)
foreach(edition tn15 tn15b)
  set(svg ${CMAKE_SOURCE_DIR}/desktop/tavir-nolke-${edition}.svg)
  foreach(size ${TN_ICON_SIZES})
    set(dir ${CMAKE_BINARY_DIR}/icons/${size}x${size})
    set(png ${dir}/tavir-nolke-${edition}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${TN_RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${svg}
      DEPENDS ${svg}
      COMMENT "Drawing the ${size}x${size} icon of ${edition}")
    list(APPEND TN_ICON_FILES ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
endforeach()
add_custom_target(icons ALL DEPENDS ${TN_ICON_FILES})

set(TN_METAINFO_ID example.tavirnolke.tn15)
set(TN_METAINFO ${CMAKE_BINARY_DIR}/desktop/${TN_METAINFO_ID}.metainfo.xml)
configure_file(${CMAKE_SOURCE_DIR}/desktop/metainfo.xml.in ${TN_METAINFO} @ONLY)
install(FILES ${TN_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
