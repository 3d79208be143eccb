# Coverage-guided fuzz targets (libFuzzer), one for each reader of outside
# text. They need clang: configure a tree of their own with
#   CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DZEL_FUZZ=ON -DZEL_BUILD_TESTS=OFF
# and run them with fuzz/run_fuzzers.sh. The driver's libraries in that
# tree carry the coverage and the address and undefined-behaviour checks
# (set in the top CMakeLists.txt before they are defined).
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "ZEL_FUZZ needs clang (libFuzzer): set CXX=clang++")
endif()

# The shared set-up, and the process end that throws, so that a target can
# catch the end of a run and look at what it left.
add_library(zel_fuzz_support STATIC
  ${CMAKE_SOURCE_DIR}/fuzz/fuzz_support.cpp
  ${CMAKE_SOURCE_DIR}/fuzz/option_checks.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/end_program_for_tests.cpp)
target_include_directories(zel_fuzz_support PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests
  ${CMAKE_SOURCE_DIR}/fuzz)

set(ZEL_FUZZ_TARGETS argument_scanner metacommand_scan listing_converter text_file path_helpers)
# The DOS machine's readers of outside bytes, where the machine is built.
if(ZEL_MACHINE)
  list(APPEND ZEL_FUZZ_TARGETS exe_loader dos_calls processor)
endif()
set(ZEL_FUZZ_EXECUTABLES)
foreach(name ${ZEL_FUZZ_TARGETS})
  add_executable(${name}_fuzz ${CMAKE_SOURCE_DIR}/fuzz/${name}_fuzz.cpp)
  # The support library calls the driver, and the platform calls the
  # support library's process end: linked as one group.
  target_link_libraries(${name}_fuzz PRIVATE
    "$<LINK_GROUP:RESCAN,zel_fuzz_support,zel_core,zel_platform>")
  target_link_options(${name}_fuzz PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name}_fuzz PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  list(APPEND ZEL_FUZZ_EXECUTABLES ${name}_fuzz)
endforeach()
add_custom_target(fuzz_targets DEPENDS ${ZEL_FUZZ_EXECUTABLES})
