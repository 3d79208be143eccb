/* ZEL.EXE: an MZ header of 32 bytes written here, the code segment (offsets
   from 0), then the data segment (offsets from 0 again) with rodata, data,
   the constructor table, bss and the stack. The loader sets CS to the first
   paragraph after the header and SS to the data segment; the start-up code
   makes DS = ES = SS. No relocations are needed. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(zel_start)

STACK_SIZE = DEFINED(STACK_SIZE) ? STACK_SIZE : 0x2800;

SECTIONS
{
  .header 0 : AT(0)
  {
    SHORT(0x5A4D)                               /* "MZ" */
    SHORT(__file_size % 512)                    /* bytes in the last page */
    SHORT((__file_size + 511) / 512)            /* pages of 512 bytes */
    SHORT(0)                                    /* relocations */
    SHORT(2)                                    /* header paragraphs */
    SHORT((__stack_top - __data_file_end + 15) / 16)  /* minimum extra paragraphs */
    SHORT(0xFFFF)                               /* maximum extra paragraphs */
    SHORT(__code_paragraphs)                    /* SS, from the load segment */
    SHORT(__stack_top)                          /* SP */
    SHORT(0)                                    /* checksum */
    SHORT(zel_start)                            /* IP */
    SHORT(0)                                    /* CS, from the load segment */
    SHORT(0x1C)                                 /* relocation table */
    SHORT(0)                                    /* overlay */
    LONG(0)
  }

  .text 0 : AT(0x20)
  {
    KEEP(*(.text.zel_start))
    *(.text .text.*)
    . = ALIGN(16);
  }
  __code_paragraphs = SIZEOF(.text) / 16;

  .data 0 : AT(0x20 + SIZEOF(.text))
  {
    *(.rodata .rodata.*)
    . = ALIGN(4);
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array))
    __init_array_end = .;
    *(.data .data.*)
    . = ALIGN(2);
  }
  __data_file_end = .;
  __file_size = 0x20 + SIZEOF(.text) + SIZEOF(.data);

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
    . += STACK_SIZE;
    __stack_top = .;
  }
  ASSERT(__stack_top <= 0xFFF0, "ZEL.EXE: data, bss and stack pass 64 KB")
  ASSERT(SIZEOF(.text) <= 0x10000, "ZEL.EXE: code passes 64 KB")

  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.fini_array*) }
}
