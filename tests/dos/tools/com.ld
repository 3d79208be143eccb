/* A .COM test tool: one segment for code, data, bss and stack, loaded at
   offset 0x100 after the program segment prefix. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(zel_start)

SECTIONS
{
  .text 0x100 : AT(0)
  {
    KEEP(*(.text.zel_start))
    *(.text .text.*)
    *(.rodata .rodata.*)
    . = ALIGN(4);
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array))
    __init_array_end = .;
    *(.data .data.*)
  }
  .bss (NOLOAD) : ALIGN(2)
  {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    . = ALIGN(2);
    __bss_end = .;
  }
  .stack (NOLOAD) : ALIGN(16)
  {
    __stack_bottom = .;
    . += 0x1000;
    __stack_top = .;
  }
  ASSERT(__stack_top <= 0xFFF0, "a .COM tool passes 64 KB")
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.fini_array*) }
}
