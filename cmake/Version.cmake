# The project's one version, PROJECT_VERSION, as the programs print it: with git's description of
# the commit where the source is a git checkout ("1.0.0+g1619f39", "-dirty" for uncommitted changes;
# the bare version at a tag v1.0.0), and bare where it is not (a source tarball).
#
# Included, it adds the target quendralis_version, whose header quendralis_version.h defines
# QUENDRALIS_VERSION; the header is written at build time, and rewritten only when it changes.
# Run as a script (cmake -DVERSION=... -DSOURCE_DIR=... -DOUTPUT=... -P), it writes that header.

if(CMAKE_SCRIPT_MODE_FILE)
  set(version ${VERSION})
  find_package(Git QUIET)
  if(GIT_FOUND AND EXISTS ${SOURCE_DIR}/.git)
    execute_process(COMMAND ${GIT_EXECUTABLE} describe --tags --always --dirty --match "v[0-9]*"
                    WORKING_DIRECTORY ${SOURCE_DIR} OUTPUT_VARIABLE described OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE failed ERROR_QUIET)
    if(NOT failed AND described)
      if(described MATCHES "^v${VERSION}(.*)$")
        set(version ${VERSION}${CMAKE_MATCH_1})
      elseif(NOT described MATCHES "^v")
        # No tag of a release below this commit: the commit's own name.
        set(version ${VERSION}+g${described})
      else()
        set(version ${VERSION}+${described})
      endif()
    endif()
  endif()
  set(text "// Written by cmake/Version.cmake at build time.\n#pragma once\n#define QUENDRALIS_VERSION \"${version}\"\n")
  if(EXISTS ${OUTPUT})
    file(READ ${OUTPUT} old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${OUTPUT} "${text}")
  endif()
  return()
endif()

set(quendralis_version_dir ${CMAKE_BINARY_DIR}/version)
add_custom_target(quendralis_version_header
  COMMAND ${CMAKE_COMMAND} -DVERSION=${PROJECT_VERSION} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
          -DOUTPUT=${quendralis_version_dir}/quendralis_version.h -P ${CMAKE_SOURCE_DIR}/cmake/Version.cmake
  BYPRODUCTS ${quendralis_version_dir}/quendralis_version.h
  COMMENT "Version ${PROJECT_VERSION}" VERBATIM)
add_library(quendralis_version INTERFACE)
target_include_directories(quendralis_version INTERFACE ${quendralis_version_dir})
add_dependencies(quendralis_version quendralis_version_header)
