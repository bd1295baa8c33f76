# Warnings for our own targets only: third-party headers come in as system includes.
add_library(brimvale_warnings INTERFACE)
target_compile_options(brimvale_warnings INTERFACE -Wall -Wextra)

# Adds every source below `dir` (recursively) to `target`. New files are picked up
# at the next build without editing a list.
function(brimvale_glob_sources target dir)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  target_sources(${target} PRIVATE ${_srcs})
endfunction()

# Makes a static library from the sources under `dir`, or an interface library while
# the layer has no sources yet.
function(brimvale_add_layer target dir)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  if(_srcs)
    add_library(${target} STATIC ${_srcs})
    target_include_directories(${target} PUBLIC ${dir}/..)
    target_link_libraries(${target} PRIVATE brimvale_warnings)
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${dir}/..)
  endif()
endfunction()

# Links a layer whether it is a static or (still empty) interface library.
function(brimvale_link_layer target)
  get_target_property(_type ${target} TYPE)
  if(_type STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${target} INTERFACE ${ARGN})
  else()
    target_link_libraries(${target} PUBLIC ${ARGN})
  endif()
endfunction()
