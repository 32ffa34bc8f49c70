# What `cmake --install` puts beside the two programs: the desktop's launcher, the icon drawn by
# tools/icon at the icon theme's sizes, the AppStream metainfo and the manual pages, which help2man
# makes from each program's --help and --version. All of it is made at build time; packaging/deb.sh
# packs the same tree.
include(GNUInstallDirs)
set(quendralis_app_id org.quendralis.Quendralis)

# The release's date, for the metainfo and the manual pages: SOURCE_DATE_EPOCH where it is set (a
# release sets it to the commit's time), else the last commit's time, else now.
set(QUENDRALIS_SOURCE_DATE_EPOCH "" CACHE STRING
    "The release's date as seconds since 1970 (default: SOURCE_DATE_EPOCH, else the last commit's time)")
set(quendralis_epoch ${QUENDRALIS_SOURCE_DATE_EPOCH})
if(NOT quendralis_epoch AND DEFINED ENV{SOURCE_DATE_EPOCH})
  set(quendralis_epoch $ENV{SOURCE_DATE_EPOCH})
endif()
if(NOT quendralis_epoch AND EXISTS ${CMAKE_SOURCE_DIR}/.git)
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                    OUTPUT_VARIABLE quendralis_epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
endif()
if(NOT quendralis_epoch)
  string(TIMESTAMP quendralis_epoch "%s" UTC)
endif()
if(NOT quendralis_epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "The release's date '${quendralis_epoch}' is not a number of seconds since 1970")
endif()
# string(TIMESTAMP) formats SOURCE_DATE_EPOCH when it is set.
set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${quendralis_epoch})
string(TIMESTAMP QUENDRALIS_RELEASE_DATE "%Y-%m-%d" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")

install(TARGETS quendralis-capture RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(QUENDRALIS_BUILD_PROGRAM)
  install(TARGETS quendralis RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/${quendralis_app_id}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/${quendralis_app_id}.metainfo.xml.in
                 ${CMAKE_BINARY_DIR}/packaging/${quendralis_app_id}.metainfo.xml @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/${quendralis_app_id}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  set(icon_sizes 16 24 32 48 64 128 256)
  set(icon_dir ${CMAKE_BINARY_DIR}/icons)
  set(icon_files "")
  foreach(size IN LISTS icon_sizes)
    list(APPEND icon_files ${icon_dir}/icon-${size}.png)
    install(FILES ${icon_dir}/icon-${size}.png RENAME quendralis.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_command(
    OUTPUT ${icon_files}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
    COMMAND icon --png ${icon_dir} ${icon_sizes}
    DEPENDS icon
    COMMENT "Drawing the icon at ${icon_sizes} pixels" VERBATIM)
  add_custom_target(quendralis_icons ALL DEPENDS ${icon_files})
endif()

# help2man runs the programs it describes, which a cross build's programs cannot do without their
# emulator: there the pages are left out unless asked for. Elsewhere they are made where help2man
# is installed; the package preset asks for them, so that a package never goes without.
find_program(HELP2MAN help2man)
if(CMAKE_CROSSCOMPILING OR NOT HELP2MAN)
  set(man_default OFF)
else()
  set(man_default ON)
endif()
option(QUENDRALIS_MAN_PAGES "Make and install the manual pages (needs help2man)" ${man_default})
if(QUENDRALIS_MAN_PAGES)
  if(NOT HELP2MAN)
    message(FATAL_ERROR "help2man, which makes the manual pages, is not installed (Debian package help2man): "
                        "install it, or configure with -DQUENDRALIS_MAN_PAGES=OFF to leave the pages out")
  endif()
  set(man_programs quendralis-capture)
  if(QUENDRALIS_BUILD_PROGRAM)
    list(PREPEND man_programs quendralis)
  endif()
  set(man_pages "")
  foreach(program IN LISTS man_programs)
    set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
    set(include ${CMAKE_SOURCE_DIR}/packaging/${program}.h2m)  # the page's NAME line and more
    add_custom_command(
      OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${quendralis_epoch}
              ${HELP2MAN} --no-info --section=1 --source=quendralis --include=${include} --output=${page}
              $<TARGET_FILE:${program}>
      DEPENDS ${program} ${include}
      COMMENT "Manual page ${program}(1)" VERBATIM)
    list(APPEND man_pages ${page})
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
  add_custom_target(quendralis_man_pages ALL DEPENDS ${man_pages})
endif()
