include(GoogleTest)
find_package(GTest REQUIRED)

set(BRIMVALE_LSAN_SUPPRESSIONS ${CMAKE_SOURCE_DIR}/tests/sanitizer/lsan.supp)

# Environment every test runs in: sound goes to OpenAL's null device, Mesa writes no
# shader cache and rasterises on the calling thread (its worker threads outlive the
# test and show up as leaks), sanitizer reports are fatal and carry stacks.
set(BRIMVALE_TEST_ENV
  "ALSOFT_DRIVERS=null"
  "MESA_SHADER_CACHE_DISABLE=true"
  "LP_NUM_THREADS=0"
  "LSAN_OPTIONS=suppressions=${BRIMVALE_LSAN_SUPPRESSIONS}:print_suppressions=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
  "BRIMVALE_SOURCE_DIR=${CMAKE_SOURCE_DIR}")

# brimvale_add_gtest(<name> SOURCES <files...> LIBS <targets...> [GL] [PREFIX <text>])
#
# One test program; every TEST in it becomes its own CTest test named Suite.Case
# (PREFIX, e.g. "kiln.image.", is put in front of every name).
# GL marks programs that open a window or a GL context: they get the label "gl" and,
# because Mesa's driver leaks a few bytes when it is unloaded, the leak checker is
# pointed at the driver with it preloaded so that its frames stay symbolised.
# PREFIX is put in front of every CTest name (e.g. "kiln.data." gives kiln.data.Suite.Case).
function(brimvale_add_gtest name)
  cmake_parse_arguments(T "GL" "PREFIX" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} brimvale_test_support brimvale_warnings)
  set(_env ${BRIMVALE_TEST_ENV})
  set(_labels unit)
  if(T_GL)
    set(_labels gl)
    list(APPEND _env "ASAN_OPTIONS=detect_leaks=1:verify_asan_link_order=0")
    if(BRIMVALE_SANITIZE AND BRIMVALE_MESA_DRI)
      list(APPEND _env "LD_PRELOAD=${BRIMVALE_MESA_DRI}")
    endif()
  else()
    list(APPEND _env "ASAN_OPTIONS=detect_leaks=1")
  endif()
  # A list-valued ENVIRONMENT property loses all but its first entry on its way through
  # the discovered-test script, so the variables are set by running the test under env
  # (gtest_discover_tests runs the program through the target's emulator).
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "env;${_env}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    TEST_PREFIX "${T_PREFIX}"
    PROPERTIES LABELS "${_labels}" TIMEOUT 300)
endfunction()

# Adds every immediate subdirectory of the current source directory that has a
# CMakeLists.txt, so that a new test folder needs no edit here.
function(brimvale_add_test_subdirectories)
  cmake_parse_arguments(S "" "" "EXCLUDE" ${ARGN})
  file(GLOB _children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _children)
  foreach(_child ${_children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${_child}
       AND NOT _child IN_LIST S_EXCLUDE
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_child}/CMakeLists.txt)
      add_subdirectory(${_child})
    endif()
  endforeach()
endfunction()

find_file(BRIMVALE_MESA_DRI swrast_dri.so PATHS /usr/lib/x86_64-linux-gnu/dri /usr/lib/dri NO_DEFAULT_PATH)
