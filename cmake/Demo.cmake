# The demo as every build makes it (Linux and its cross builds, Windows, the web): the demo's own
# folders, the platform files they share, and a copy of the module beside the program.

# The demo itself, which sees only the three platform headers, in four layers that each use only the
# ones below them (cmake/CheckBoundary.cmake proves it of their includes): app -> music -> effects ->
# render -> the platform. app/ is STATIC, or OBJECT where nothing refers to the entry point that
# would pull it out of an archive; quendralis_demo is all four.
function(quendralis_add_demo type)
  add_library(quendralis_render STATIC)
  quendralis_add_render_sources(quendralis_render)
  target_include_directories(quendralis_render PUBLIC ${CMAKE_SOURCE_DIR})
  set(below quendralis_render)
  foreach(layer effects music app)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${layer}/*.cpp)
    set(layer_type STATIC)
    if(layer STREQUAL "app")
      set(layer_type ${type})
    endif()
    add_library(quendralis_${layer} ${layer_type} ${sources})
    target_link_libraries(quendralis_${layer} PUBLIC ${below})
    set(below quendralis_${layer})
  endforeach()
  add_library(quendralis_demo INTERFACE)
  target_link_libraries(quendralis_demo INTERFACE quendralis_app)
endfunction()

# The platform layer: the module player (platform/player/), which every build shares, with this
# build's own files.
function(quendralis_add_platform)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/player/*.cpp)
  add_library(quendralis_platform STATIC ${sources} ${ARGN})
  target_include_directories(quendralis_platform PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

# Win32 and DirectDraw over a host (platform/hosted/; Windows has the system's own), and the virtual
# host that the tests and the capture drive.
function(quendralis_add_hosted_platform)
  file(GLOB hosted CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/hosted/*.cpp)
  quendralis_add_platform(${hosted})
  target_link_libraries(quendralis_render PUBLIC quendralis_platform)
  file(GLOB virtual_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/virtual/*.cpp)
  add_library(quendralis_virtual STATIC ${virtual_sources})
  target_link_libraries(quendralis_virtual PUBLIC quendralis_platform)
endfunction()

# The demo reads its module from the directory it is started in: keep a copy next to the program.
set(quendralis_module ${CMAKE_SOURCE_DIR}/data/quendralis.xm)
add_custom_target(copy_module ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${quendralis_module} ${CMAKE_BINARY_DIR}/quendralis.xm
  DEPENDS ${quendralis_module})
