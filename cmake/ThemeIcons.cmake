# The program's icons come from a freely licensed icon theme installed on the
# build machine (the Debian package tango-icon-theme); data/icons/icon-map.txt
# says which theme image each icon file is. The build copies the 32-pixel
# image to <build>/data/icons/<file>.png and the 16-pixel one to <file>-16.png.
#
# Included from CMakeLists.txt it defines the target `stage_icons`; run as a
# script (cmake -DICON_MAP=... -DTHEME_DIR=... -DDEST_DIR=... -P this file) it
# does the copying, and fails with a plain message when the theme is missing.

# Reads the map: parallel lists of icon files and theme images (relative to a
# size folder). Blank lines and lines starting with '#' are skipped.
function(tessivo_read_icon_map map_file out_files out_images)
  file(STRINGS "${map_file}" lines)
  set(files)
  set(images)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    if(NOT line MATCHES "^([^ \t]+)[ \t]+([^ \t]+)$")
      message(FATAL_ERROR "${map_file}: expected '<icon file> <theme image>', got: ${line}")
    endif()
    list(APPEND files "${CMAKE_MATCH_1}")
    list(APPEND images "${CMAKE_MATCH_2}")
  endforeach()
  set(${out_files} "${files}" PARENT_SCOPE)
  set(${out_images} "${images}" PARENT_SCOPE)
endfunction()

set(_tessivo_icon_sizes 32x32 16x16)

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
  tessivo_read_icon_map("${ICON_MAP}" icon_files theme_images)
  if(NOT IS_DIRECTORY "${THEME_DIR}")
    message(FATAL_ERROR
      "The icon theme is missing: no folder ${THEME_DIR}. "
      "Install the Debian package tango-icon-theme (scripts/install-deps.sh does), "
      "or point TESSIVO_ICON_THEME_DIR at the theme.")
  endif()
  set(missing)
  foreach(image IN LISTS theme_images)
    foreach(size IN LISTS _tessivo_icon_sizes)
      if(NOT EXISTS "${THEME_DIR}/${size}/${image}")
        list(APPEND missing "${THEME_DIR}/${size}/${image}")
      endif()
    endforeach()
  endforeach()
  if(missing)
    list(JOIN missing "\n  " missing_text)
    message(FATAL_ERROR
      "The icon theme in ${THEME_DIR} lacks images that ${ICON_MAP} names "
      "(is the Debian package tango-icon-theme complete?):\n  ${missing_text}")
  endif()

  file(MAKE_DIRECTORY "${DEST_DIR}")
  set(written)
  foreach(file image IN ZIP_LISTS icon_files theme_images)
    # COPY_FILE reads through the theme's symbolic links.
    file(COPY_FILE "${THEME_DIR}/32x32/${image}" "${DEST_DIR}/${file}.png")
    file(COPY_FILE "${THEME_DIR}/16x16/${image}" "${DEST_DIR}/${file}-16.png")
    list(APPEND written "${file}.png" "${file}-16.png")
  endforeach()
  # Fresh times, so the build sees its outputs as newer than the map.
  foreach(name IN LISTS written)
    file(TOUCH_NOCREATE "${DEST_DIR}/${name}")
  endforeach()
  # An icon dropped from the map must not linger in the build's tree.
  file(GLOB present RELATIVE "${DEST_DIR}" "${DEST_DIR}/*.png")
  foreach(name IN LISTS present)
    if(NOT name IN_LIST written)
      file(REMOVE "${DEST_DIR}/${name}")
    endif()
  endforeach()
  return()
endif()

# Defines `stage_icons`, which copies the mapped theme images into
# <build>/data/icons whenever the map or this script changes.
function(tessivo_add_icon_staging)
  set(map "${CMAKE_SOURCE_DIR}/data/icons/icon-map.txt")
  set(dest "${CMAKE_BINARY_DIR}/data/icons")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${map}")
  tessivo_read_icon_map("${map}" icon_files theme_images)
  set(outputs)
  foreach(file IN LISTS icon_files)
    list(APPEND outputs "${dest}/${file}.png" "${dest}/${file}-16.png")
  endforeach()
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} "-DICON_MAP=${map}" "-DTHEME_DIR=${TESSIVO_ICON_THEME_DIR}"
            "-DDEST_DIR=${dest}" -P "${CMAKE_SOURCE_DIR}/cmake/ThemeIcons.cmake"
    DEPENDS "${map}" "${CMAKE_SOURCE_DIR}/cmake/ThemeIcons.cmake"
    COMMENT "Copying the program's icons from the icon theme in ${TESSIVO_ICON_THEME_DIR}"
    VERBATIM)
  add_custom_target(stage_icons DEPENDS ${outputs})
endfunction()
