# ZEL.EXE, the driver as a 16-bit DOS program: the same core sources and the
# host-independent platform sources as the host build, with the DOS backend
# of src/platform/dos, compiled for real mode by the system g++ and linked by
# ld through the project's linker script, which writes the MZ header itself.
#
# It is freestanding (no C library, no libgcc, no exceptions, no RTTI), so
# building it also proves that everything above the platform layer needs
# nothing but the DOS services: any other symbol fails the link.

find_program(ZEL_DOS_CXX NAMES g++)
find_program(ZEL_DOS_LD NAMES ld)
find_program(ZEL_DOS_OBJCOPY NAMES objcopy)

# Whether this g++ can make 16-bit freestanding code at all, tried once at
# configure time on a small source: the build is then on unless asked off.
set(ZEL_DOS_POSSIBLE OFF)
if(ZEL_DOS_CXX AND ZEL_DOS_LD AND ZEL_DOS_OBJCOPY)
  set(probe ${CMAKE_BINARY_DIR}/dos-probe)
  file(WRITE ${probe}.cpp "#include <stdint.h>\nextern \"C\" uint16_t ZelProbe(uint16_t x) { return x * 3; }\n")
  execute_process(COMMAND ${ZEL_DOS_CXX} -m16 -march=i386 -std=c++17 -Os -ffreestanding -fno-exceptions -fno-rtti
                          -c ${probe}.cpp -o ${probe}.o
                  RESULT_VARIABLE probe_status OUTPUT_QUIET ERROR_QUIET)
  if(probe_status EQUAL 0)
    execute_process(COMMAND ${ZEL_DOS_LD} -m elf_i386 -nostdlib -r ${probe}.o -o ${probe}.r.o
                    RESULT_VARIABLE probe_status OUTPUT_QUIET ERROR_QUIET)
  endif()
  if(probe_status EQUAL 0)
    set(ZEL_DOS_POSSIBLE ON)
  endif()
endif()
option(ZEL_DOS "Build ZEL.EXE, the driver for DOS, and its DOSBox tests" ${ZEL_DOS_POSSIBLE})
# Warnings fail the DOS build only where asked (CI asks): another compiler
# version may warn where this one does not.
option(ZEL_DOS_WERROR "Treat warnings as errors in the DOS build" OFF)
if(NOT ZEL_DOS)
  if(NOT ZEL_DOS_POSSIBLE)
    message(STATUS "ZEL.EXE is not built: it needs a g++ that makes 16-bit code, ld and objcopy")
  endif()
  return()
endif()
if(NOT ZEL_DOS_POSSIBLE)
  message(FATAL_ERROR "ZEL_DOS is on, but ${ZEL_DOS_CXX} cannot make 16-bit code (or ld or objcopy is missing)")
endif()

execute_process(COMMAND ${ZEL_DOS_CXX} -print-file-name=include
                OUTPUT_VARIABLE ZEL_DOS_COMPILER_INCLUDE OUTPUT_STRIP_TRAILING_WHITESPACE)

# -fcallgraph-info writes each object's calls and frame sizes beside it (.ci),
# from which tests/dos/stack_bound.py bounds the stack;
# -march=i386 keeps out CMOV, which DOS machines before the Pentium Pro lack;
# -fno-tree-loop-distribute-patterns keeps loops from becoming memset calls.
set(ZEL_DOS_FLAGS
  -m16 -march=i386 -std=c++17 -Os
  -ffreestanding -fno-exceptions -fno-rtti -fno-threadsafe-statics
  -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-pic -fno-pie -fno-stack-protector
  -fno-builtin -fno-tree-loop-distribute-patterns -mno-mmx -mno-sse -mno-80387
  -ffunction-sections -fdata-sections -fcallgraph-info=su
  -nostdinc -nostdinc++ -isystem ${ZEL_DOS_COMPILER_INCLUDE}
  -I${CMAKE_SOURCE_DIR}/src -Wall -Wextra)
if(ZEL_DOS_WERROR)
  list(APPEND ZEL_DOS_FLAGS -Werror)
endif()

set(ZEL_DOS_DIR ${CMAKE_BINARY_DIR}/dos)

# Compiles one source (C++ or assembly) into ${ZEL_DOS_DIR}/<objdir>; the
# object's path is appended to the list named by `out_list`.
function(zel_dos_object source objdir out_list)
  file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
  string(REPLACE "/" "_" stem ${relative})
  set(object ${ZEL_DOS_DIR}/${objdir}/${stem}.o)
  add_custom_command(OUTPUT ${object}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZEL_DOS_DIR}/${objdir}
    COMMAND ${ZEL_DOS_CXX} ${ZEL_DOS_FLAGS} -MD -MF ${object}.d -c ${source} -o ${object}
    DEPENDS ${source}
    DEPFILE ${object}.d
    COMMENT "DOS: compiling ${relative}"
    VERBATIM)
  set(${out_list} ${${out_list}} ${object} PARENT_SCOPE)
endfunction()

# Links objects into a DOS program: ELF through a linker script, then the
# loadable bytes with objcopy.
function(zel_dos_program name script)
  set(objects ${ARGN})
  set(elf ${ZEL_DOS_DIR}/${name}.elf)
  set(binary ${ZEL_DOS_DIR}/${name})
  add_custom_command(OUTPUT ${binary}
    COMMAND ${ZEL_DOS_LD} -m elf_i386 -nostdlib --gc-sections --no-warn-rwx-segments -T ${script} -Map ${elf}.map -o ${elf} ${objects}
    COMMAND ${ZEL_DOS_OBJCOPY} -O binary ${elf} ${binary}
    DEPENDS ${objects} ${script}
    COMMENT "DOS: linking ${name}"
    VERBATIM)
endfunction()

# The same core and host-independent platform files as the host build, the
# driver's entry, and the DOS backend (the lists are in CMakeLists.txt).
set(ZEL_DOS_SOURCES ${ZEL_CORE_SOURCES} ${ZEL_DOS_ENTRY_SOURCE} ${ZEL_PLATFORM_SHARED_SOURCES}
    ${ZEL_DOS_BACKEND_SOURCES})
list(TRANSFORM ZEL_DOS_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/)
set(ZEL_DOS_OBJECTS)
foreach(source ${ZEL_DOS_SOURCES})
  zel_dos_object(${source} zel ZEL_DOS_OBJECTS)
endforeach()
zel_dos_program(ZEL.EXE ${CMAKE_SOURCE_DIR}/src/platform/dos/zel.ld ${ZEL_DOS_OBJECTS})
add_custom_target(zel_dos ALL DEPENDS ${ZEL_DOS_DIR}/ZEL.EXE)
