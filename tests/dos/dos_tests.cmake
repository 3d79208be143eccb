# The DOS tests: test tools built with the 16-bit toolchain of ZEL.EXE (the
# stand-in compiler, assembler and linker, the program the linker writes (and
# a .COM file of it), and
# the runner that keeps exit codes), and one ctest test per batch of cases,
# each batch run in one headless DOSBox session. The tests are there only
# where dosbox is installed.
if(NOT TARGET zel_dos)
  return()
endif()

set(ZEL_DOS_TOOL_COMMON
  ${CMAKE_SOURCE_DIR}/src/platform/dos/startup.S
  ${CMAKE_SOURCE_DIR}/src/platform/dos/dos_call.S
  ${CMAKE_SOURCE_DIR}/src/platform/dos/dos_call.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/dos/memory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tools/tool.cpp)
set(ZEL_DOS_COMMON_OBJECTS)
foreach(source ${ZEL_DOS_TOOL_COMMON})
  zel_dos_object(${source} tools ZEL_DOS_COMMON_OBJECTS)
endforeach()

# The object modules the stand-in compiler and assembler write, from the
# same sources as the host's stand-ins.
set(ZEL_DOS_OBJECT_WRITER)
foreach(source object_records segment_data basic_statements basic_code basic_object assembler_object)
  zel_dos_object(${CMAKE_CURRENT_LIST_DIR}/../tools/${source}.cpp tools ZEL_DOS_OBJECT_WRITER)
endforeach()

set(ZEL_DOS_TOOL_FILES)
foreach(tool runner bc masm link program)
  set(objects ${ZEL_DOS_COMMON_OBJECTS})
  if(tool STREQUAL "bc" OR tool STREQUAL "masm")
    list(APPEND objects ${ZEL_DOS_OBJECT_WRITER})
  endif()
  zel_dos_object(${CMAKE_CURRENT_LIST_DIR}/tools/${tool}.cpp tools objects)
  string(TOUPPER ${tool} name)
  set(file ${name}.EXE)
  if(tool STREQUAL "program")
    set(file PROGRAM.BIN)
  endif()
  zel_dos_program(tools/${file} ${CMAKE_SOURCE_DIR}/src/platform/dos/zel.ld ${objects})
  list(APPEND ZEL_DOS_TOOL_FILES ${ZEL_DOS_DIR}/tools/${file})
endforeach()
# The built program once more as a .COM file, for the road of COM programs.
set(objects ${ZEL_DOS_COMMON_OBJECTS} ${ZEL_DOS_DIR}/tools/tests_dos_tools_program.cpp.o)
zel_dos_program(tools/PROGRAM.COM ${CMAKE_CURRENT_LIST_DIR}/tools/com.ld ${objects})
list(APPEND ZEL_DOS_TOOL_FILES ${ZEL_DOS_DIR}/tools/PROGRAM.COM)
# A stand-in command interpreter, for the cases run in the DOS machine,
# where DOSBox's own is not there.
set(objects ${ZEL_DOS_COMMON_OBJECTS})
zel_dos_object(${CMAKE_CURRENT_LIST_DIR}/tools/command.cpp tools objects)
zel_dos_program(tools/COMMAND.COM ${CMAKE_CURRENT_LIST_DIR}/tools/com.ld ${objects})
list(APPEND ZEL_DOS_TOOL_FILES ${ZEL_DOS_DIR}/tools/COMMAND.COM)
# ZELSTK.EXE: the driver with a process end that also reports the most
# stack the run used, for the test of the deepest path.
set(objects ${ZEL_DOS_OBJECTS})
list(REMOVE_ITEM objects ${ZEL_DOS_DIR}/zel/src_platform_dos_end_program.cpp.o)
zel_dos_object(${CMAKE_CURRENT_LIST_DIR}/tools/stack_report.cpp tools objects)
zel_dos_program(tools/ZELSTK.EXE ${CMAKE_SOURCE_DIR}/src/platform/dos/zel.ld ${objects})
list(APPEND ZEL_DOS_TOOL_FILES ${ZEL_DOS_DIR}/tools/ZELSTK.EXE)
add_custom_target(zel_dos_tools ALL DEPENDS ${ZEL_DOS_TOOL_FILES})
# ZELSTK.EXE takes the driver's objects, which the top directory makes.
add_dependencies(zel_dos_tools zel_dos)

# The tests of ZEL.EXE itself are the native build's; the cross build for
# Windows runs the tools in its machine (tests/machine/machine_tests.cmake)
# and DOSBox only to compare its service probes with.
find_program(ZEL_DOSBOX dosbox)
if(CMAKE_CROSSCOMPILING)
  return()
endif()

# The most stack ZEL.EXE can use, from the call graph its compiler wrote:
# it must fit the stack with room kept for assembly and interrupts.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_FOUND)
  add_test(NAME dos_stack_bound
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/stack_bound.py ${ZEL_DOS_DIR}/zel
            ${ZEL_DOS_DIR}/ZEL.EXE.elf.map)
  set_tests_properties(dos_stack_bound PROPERTIES LABELS dos)
endif()

if(NOT ZEL_DOSBOX)
  message(STATUS "dosbox not found: the DOS tests are left out")
  return()
endif()
file(GLOB ZEL_DOS_BATCHES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/cases/*.cases)
foreach(batch ${ZEL_DOS_BATCHES})
  get_filename_component(name ${batch} NAME_WE)
  add_test(NAME dos_${name}
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_batch.sh ${batch} ${ZEL_DOS_DIR} ${CMAKE_BINARY_DIR}/dos-runs/${name})
  set_tests_properties(dos_${name} PROPERTIES SKIP_RETURN_CODE 77 LABELS dos TIMEOUT 120)
endforeach()
