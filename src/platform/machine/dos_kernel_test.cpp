// The machine's DOS with a processor that runs nothing: the test makes the
// INT 21h calls itself and looks at registers, memory and host files. What
// is checked here is what DOSBox cannot show: that a program meets the
// driver's DOS view (drive map, names, read-only rules) and that the
// machine's own state (the PSP it builds, the end of a program) holds.
#include "platform/machine/dos_kernel.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "machine/fake_cpu.h"
#include "platform/dos_services.h"
#include "platform/machine/memory_layout.h"
#include "platform/machine/services.h"
#include "support/dos_sandbox.h"

namespace zel {
namespace machine {
namespace {

using testing::DosSandbox;
using testing::ScopedEnvironment;

// Standard error sent to a file while the object lives.
class CapturedErrors {
 public:
  CapturedErrors() : path_("/tmp/zel-machine-errors-" + std::to_string(getpid())) {
    saved_ = dup(2);
    int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    close(fd);
  }
  ~CapturedErrors() {
    Restore();
    unlink(path_.c_str());
  }
  std::string Text() {
    Restore();
    std::ifstream in(path_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
  }
  std::string path_;
  int saved_;
};

struct Registers {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0;
};

class DosKernelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box.MakeDirectory("WORK/SUB");
    box.MakeDirectory("BIN");
    box.WriteFile("WORK/PROG.COM", std::string("\xCD\x20", 2));
    box.StartDos("C=" + box.Root(), "WORK");
    ASSERT_EQ(dos.Start("C:\\WORK\\PROG.COM", " A.TXT B:X"), dosOk);
    psp = cpu.Get(Register::ds);
  }

  // INT 21h as the program at PSP:0100 would make it.
  void Call(const Registers& r) {
    cpu.Set(Register::ax, r.ax);
    cpu.Set(Register::bx, r.bx);
    cpu.Set(Register::cx, r.cx);
    cpu.Set(Register::dx, r.dx);
    cpu.Set(Register::si, r.si);
    cpu.Set(Register::di, r.di);
    cpu.Set(Register::ds, psp);
    cpu.Set(Register::es, psp);
    cpu.Set(Register::cs, psp);
    cpu.Set(Register::ip, 0x0102);
    dos.Interrupt(0x21);
  }
  // A zero-terminated text in the program's memory; gives its offset.
  uint16_t Put(const std::string& text, uint16_t offset = 0x200) {
    dos.memory.Write(Linear(psp, offset), text.c_str(), static_cast<uint32_t>(text.size() + 1));
    return offset;
  }
  std::string Bytes(uint16_t offset, size_t count) {
    std::string text(count, 0);
    dos.memory.Read(Linear(psp, offset), &text[0], static_cast<uint32_t>(count));
    return text;
  }
  uint16_t Ax() { return cpu.Get(Register::ax); }
  bool Failed() { return cpu.Carry(); }

  uint16_t Open(const std::string& name, uint8_t mode) {
    Call({static_cast<uint16_t>(0x3D00 | mode), 0, 0, Put(name)});
    return Ax();
  }
  uint16_t Create(const std::string& name, uint16_t attributes = 0) {
    Call({0x3C00, 0, attributes, Put(name)});
    return Ax();
  }

  DosSandbox box;
  FakeCpu cpu;
  DosKernel dos{cpu};
  uint16_t psp = 0;
};

TEST_F(DosKernelTest, BuildsThePspAndTheRegistersAsDosDoes) {
  // The first program's environment and PSP right above DOS's tables.
  EXPECT_EQ(psp, firstBlockSegment + 1 + dos.arena.SizeOf(dos.memory.Word(psp, 0x2C)) + 1);
  EXPECT_EQ(dos.memory.Word(psp, 0), 0x20CD);
  EXPECT_EQ(dos.memory.Word(psp, 2), psp + dos.arena.SizeOf(psp));
  EXPECT_EQ(dos.memory.Word(psp, 0x16), rootPspSegment);
  EXPECT_EQ(Bytes(0x80, 12), std::string("\x0A A.TXT B:X\r", 12));
  EXPECT_EQ(Bytes(0x5C, 12), std::string("\0A       TXT", 12));
  EXPECT_EQ(Bytes(0x6C, 12), std::string("\2X          ", 12));
  EXPECT_EQ(Bytes(0x18, 6), std::string("\0\0\1\2\3\xFF", 6));  // CON, CON, the error console, AUX, PRN
  EXPECT_EQ(cpu.Get(Register::ax), 0xFF00);  // B: is no drive of the view
  EXPECT_EQ(cpu.Get(Register::cs), psp);
  EXPECT_EQ(cpu.Get(Register::ip), 0x100);
  EXPECT_EQ(cpu.Get(Register::ss), psp);
  EXPECT_EQ(cpu.Get(Register::sp), 0xFFFE);
  EXPECT_EQ(dos.memory.Word(psp, 0xFFFE), 0);  // a RET leads to the INT 20h
  EXPECT_TRUE(dos.arena.Intact());
}

TEST_F(DosKernelTest, TheEnvironmentIsTheDriversInDosFormWithTheProgramsPath) {
  ScopedEnvironment hostPath("PATH", (box.Root() + "/BIN:/nonexistent").c_str());
  ScopedEnvironment include("INCLUDE", "C:\\INC");
  ASSERT_EQ(dos.Start("C:\\WORK\\PROG.COM", ""), dosOk);
  uint16_t environment = dos.memory.Word(cpu.Get(Register::ds), 0x2C);
  std::string block(0x8000, 0);
  dos.memory.Read(Linear(environment, 0), &block[0], 0x8000);
  EXPECT_NE(block.find(std::string("\0PATH=C:\\BIN\0", 13)), std::string::npos);
  EXPECT_NE(block.find(std::string("\0INCLUDE=C:\\INC\0", 16)), std::string::npos);
  size_t end = block.find(std::string("\0\0", 2));
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(block.substr(end + 2, 19), std::string("\1\0C:\\WORK\\PROG.COM\0", 19));
}

// DOS has no variable without a value; the driver's own settings are no
// business of a DOS program's.
TEST_F(DosKernelTest, TheEnvironmentHasNoEmptyVariableAndNoneOfTheDriversOwn) {
  ScopedEnvironment empty("EMPTY", "");
  ScopedEnvironment lib("LIB", "/no/such/host/directory");  // nothing of it in the view
  ScopedEnvironment lock("ZEL_RUN_LOCK", "5");
  ScopedEnvironment version("ZEL_DOS_VERSION", "3.30");
  ScopedEnvironment hostExec("ZEL_HOST_EXEC", "/no/such/host/directory");
  ScopedEnvironment jobs("ZEL_JOBS", "2");
  ScopedEnvironment kept("KEPT", "1");
  ASSERT_EQ(dos.Start("C:\\WORK\\PROG.COM", ""), dosOk);
  std::string block(0x8000, 0);
  dos.memory.Read(Linear(dos.memory.Word(cpu.Get(Register::ds), 0x2C), 0), &block[0], 0x8000);
  block = block.substr(0, block.find(std::string("\0\0", 2)) + 1);
  for (const char* name :
       {"EMPTY=", "LIB=", "ZEL_RUN_LOCK=", "ZEL_DOS_VERSION=", "ZEL_DRIVES=", "ZEL_HOST_EXEC=", "ZEL_JOBS="}) {
    EXPECT_EQ(block.find(name), std::string::npos) << name;
  }
  EXPECT_NE(block.find(std::string("\0KEPT=1\0", 8)), std::string::npos);
}

TEST(DosVersionTest, ReadsTheVersionAsItIsWritten) {
  struct Case {
    const char* text;
    bool valid;
    uint16_t word;  // as 30h gives it
  } cases[] = {
      {"3.30", true, 0x1E03}, {"3.3", true, 0x1E03}, {"4.01", true, 0x0104}, {"6.22", true, 0x1606},
      {"2.11", true, 0x0B02}, {"5.00", true, 0x0005}, {"1.25", false, 0}, {"5", false, 0},
      {"5.", false, 0},       {"10.0", false, 0},     {"5.000", false, 0}, {"v5.0", false, 0},
  };
  for (const Case& c : cases) {
    DosVersion version;
    EXPECT_EQ(ParseDosVersion(c.text, version), c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(version.Word(), c.word) << c.text;
    }
  }
}

TEST_F(DosKernelTest, FilesAreTheDriversFiles) {
  uint16_t handle = Create("new.txt");
  ASSERT_FALSE(Failed());
  EXPECT_EQ(handle, 5);  // after the five standard handles
  EXPECT_TRUE(box.Exists("WORK/NEW.TXT"));  // DOS names are upper case
  Call({0x4000, handle, 5, Put("hello")});
  EXPECT_EQ(Ax(), 5);
  Call({0x4200, handle, 0, 0});
  Call({0x3F00, handle, 100, 0x300});
  EXPECT_EQ(Ax(), 5);
  EXPECT_EQ(Bytes(0x300, 5), "hello");
  Call({0x4200, handle, 0, 2});
  Call({0x4000, handle, 0, 0x300});  // a write of no bytes cuts the file there
  EXPECT_FALSE(Failed());
  Call({0x4202, handle, 0, 0});
  EXPECT_EQ(Ax(), 2);
  Call({0x3E00, handle});
  EXPECT_FALSE(Failed());
  EXPECT_EQ(box.ReadFile("WORK/NEW.TXT"), "he");
  Call({0x3E00, handle});
  EXPECT_TRUE(Failed());
  EXPECT_EQ(Ax(), dosInvalidHandle);
}

TEST_F(DosKernelTest, ReadOnlyFilesAndDirectoriesRefuseAsForTheDriver) {
  box.WriteFile("WORK/KEEP.TXT", "kept");
  box.MakeReadOnly("WORK/KEEP.TXT");
  Open("KEEP.TXT", 1);
  EXPECT_TRUE(Failed());
  EXPECT_EQ(Ax(), dosAccessDenied);
  Open("KEEP.TXT", 2);
  EXPECT_EQ(Ax(), dosAccessDenied);
  Create("KEEP.TXT");
  EXPECT_EQ(Ax(), dosAccessDenied);
  Call({0x4100, 0, 0, Put("KEEP.TXT")});
  EXPECT_EQ(Ax(), dosAccessDenied);
  Call({0x4300, 0, 0, Put("KEEP.TXT")});
  EXPECT_EQ(cpu.Get(Register::cx) & attrReadOnly, attrReadOnly);
  uint16_t handle = Open("keep.txt", 0);
  ASSERT_FALSE(Failed());
  Call({0x4000, handle, 1, Put("x")});  // the handle was opened for reading
  EXPECT_EQ(Ax(), dosAccessDenied);
  EXPECT_EQ(box.ReadFile("WORK/KEEP.TXT"), "kept");

  chmod(box.Host("WORK/SUB").c_str(), 0555);
  Create("SUB\\NEW.TXT");
  EXPECT_EQ(Ax(), dosAccessDenied);
  Call({0x3900, 0, 0, Put("SUB\\NEWDIR")});
  EXPECT_EQ(Ax(), dosAccessDenied);
  chmod(box.Host("WORK/SUB").c_str(), 0755);
  EXPECT_FALSE(box.Exists("WORK/SUB/NEW.TXT"));
}

TEST_F(DosKernelTest, DeviceNamesNeedNoFileInAnyDirectory) {
  uint16_t handle = Create("SUB\\NUL.MAP");
  ASSERT_FALSE(Failed());
  Call({0x4000, handle, 3, Put("map")});
  EXPECT_EQ(Ax(), 3);
  Call({0x4400, handle});
  EXPECT_EQ(cpu.Get(Register::dx) & 0x80, 0x80);  // a character device
  EXPECT_FALSE(box.Exists("WORK/SUB/NUL.MAP"));
  Call({0x4400, 1});
  EXPECT_EQ(cpu.Get(Register::dx), 0x80D3);  // standard output: the console
  handle = Create("FILE.TXT");
  Call({0x4400, handle});
  EXPECT_EQ(cpu.Get(Register::dx), 0x0042);  // C:, not written yet
}

// What the driver may not write, a program may not either: a link that
// leads out of the drives, a FIFO; and a device stands only in a directory
// that exists.
TEST_F(DosKernelTest, WritesOutOfTheDrivesAndIntoFifosAreRefused) {
  std::string outside = box.Root() + "-outside";
  ASSERT_EQ(system(("mkdir -p '" + outside + "' && echo kept > '" + outside + "/HOST.TXT'").c_str()), 0);
  ASSERT_EQ(symlink((outside + "/HOST.TXT").c_str(), box.Host("WORK/LINK.TXT").c_str()), 0);
  ASSERT_EQ(mkfifo(box.Host("WORK/PIPE.TXT").c_str(), 0644), 0);
  Create("LINK.TXT");
  EXPECT_EQ(Ax(), dosAccessDenied);
  Open("LINK.TXT", 2);
  EXPECT_EQ(Ax(), dosAccessDenied);
  Call({0x4301, 0, attrReadOnly, Put("LINK.TXT")});
  EXPECT_EQ(Ax(), dosAccessDenied);
  Call({0x5600, 0, 0, Put("LINK.TXT"), 0, Put("..\\BIN\\MOVED.TXT", 0x300)});
  EXPECT_FALSE(Failed());  // the link itself moves within the drives
  Create("PIPE.TXT");
  EXPECT_EQ(Ax(), dosAccessDenied);
  Open("PIPE.TXT", 1);
  EXPECT_EQ(Ax(), dosAccessDenied);
  struct stat info;
  ASSERT_EQ(stat((outside + "/HOST.TXT").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0200, 0200u);  // still writable: 4301h did not reach it
  std::ifstream host(outside + "/HOST.TXT");
  std::string kept;
  std::getline(host, kept);
  EXPECT_EQ(kept, "kept");
  ASSERT_EQ(system(("rm -rf '" + outside + "'").c_str()), 0);
  Open("NOSUCH\\NUL", 1);
  EXPECT_EQ(Ax(), dosPathNotFound);
}

// A full disk takes what fits and no error, as DOS answers: AX below CX,
// the carry clear. /dev/full stands for a disk that takes nothing.
TEST_F(DosKernelTest, AFullDiskWritesWhatFitsWithNoError) {
  OpenFile full;
  full.kind = FileKind::file;
  full.host = open("/dev/full", O_WRONLY);
  ASSERT_GE(full.host, 0);
  full.mode = accessWrite;
  uint16_t handle = 0;
  ASSERT_TRUE(dos.BindHandle(dos.files.Add(full), handle));
  Call({0x4000, handle, 10, Put("0123456789")});
  EXPECT_FALSE(Failed());
  EXPECT_EQ(Ax(), 0);
}

TEST_F(DosKernelTest, FindFirstAndNextGoThroughTheTransferArea) {
  box.WriteFile("WORK/B.BAS", "12345");
  box.WriteFile("WORK/a.bas", "1");
  box.WriteFile("WORK/C.TXT", "");
  Call({0x1A00, 0, 0, 0x400});
  Call({0x4E00, 0, 0, Put("*.BAS")});
  ASSERT_FALSE(Failed());
  EXPECT_EQ(Bytes(0x400 + 0x1E, 6), std::string("A.BAS\0", 6));
  Call({0x4F00});
  EXPECT_EQ(Bytes(0x400 + 0x1E, 6), std::string("B.BAS\0", 6));
  EXPECT_EQ(dos.memory.Word(Linear(psp, 0x400 + 0x1A)), 5);
  Call({0x4F00});
  EXPECT_TRUE(Failed());
  EXPECT_EQ(Ax(), dosNoMoreFiles);

  std::string names;
  Call({0x4E00, 0, attrDirectory, Put("*.*")});
  while (!Failed()) {
    names += dos.memory.Text(Linear(psp, 0x400 + 0x1E), 13);
    names += dos.memory.Byte(Linear(psp, 0x400 + 0x15)) == attrDirectory ? "/ " : " ";
    Call({0x4F00});
  }
  EXPECT_EQ(names, "./ ../ SUB/ A.BAS B.BAS C.TXT PROG.COM ");
  Call({0x4E00, 0, 0, Put("NOSUCH\\*.*")});
  EXPECT_EQ(Ax(), dosPathNotFound);
}

TEST_F(DosKernelTest, MemoryCallsWorkOnTheChain) {
  Call({0x4A00, 0x100});
  EXPECT_FALSE(Failed());
  EXPECT_EQ(dos.memory.Word(psp, 2), psp + 0x100);
  Call({0x4800, 0x100});
  EXPECT_EQ(Ax(), psp + 0x101);
  uint16_t block = Ax();
  Call({0x4800, 0xFFFF});
  EXPECT_TRUE(Failed());
  EXPECT_EQ(Ax(), dosNotEnoughMemory);
  EXPECT_EQ(cpu.Get(Register::bx), memoryTopSegment - psp - 0x202);
  cpu.Set(Register::es, block);
  cpu.Set(Register::ax, 0x4900);
  cpu.Set(Register::cs, psp);
  dos.Interrupt(0x21);
  EXPECT_FALSE(Failed());
}

TEST_F(DosKernelTest, AFunctionThatNoDosHasEndsTheProgram) {
  CapturedErrors errors;
  Call({0x7403});
  EXPECT_EQ(errors.Text(), "zel: C:\\WORK\\PROG.COM called INT 21h AX=7403h, which is not provided\n");
  EXPECT_TRUE(dos.Finished());
  EXPECT_EQ(dos.Completion(), 0x0200);  // an abnormal end: the driver fails the run with 16
  EXPECT_GE(cpu.Stops(), 1);
}

// A function DOS has and the machine does not fails as DOS fails an
// invalid function, said once on standard error, and the program goes on.
TEST_F(DosKernelTest, AFunctionOfDosThatIsNotProvidedFailsAndIsToldOnce) {
  CapturedErrors errors;
  Call({0x440D, 3, 0x0860});  // a block device's parameters
  EXPECT_TRUE(Failed());
  EXPECT_EQ(Ax(), dosInvalidFunction);
  Call({0x440D, 3, 0x0860});
  Call({0x1F00});  // the drive parameter block: DOS 1's way of failing
  EXPECT_EQ(Ax() & 0xFF, 0xFF);
  Call({0x1F01});
  EXPECT_EQ(errors.Text(),
            "zel: C:\\WORK\\PROG.COM called INT 21h AX=440Dh, which is not provided; the call failed\n"
            "zel: C:\\WORK\\PROG.COM called INT 21h AX=1F00h, which is not provided; the call failed\n");
  EXPECT_FALSE(dos.Finished());
}

TEST_F(DosKernelTest, AnswersWhatDosAnswersWithoutDoingIt) {
  struct Case {
    Registers call;
    uint16_t ax;
    bool carry;
  } cases[] = {
      {{0x6523, 0, 0, 'y'}, 1, false},  // a yes character
      {{0x6523, 0, 0, 'N'}, 0, false},
      {{0x6523, 0, 0, '?'}, 2, false},
      {{0x5702, 1}, dosInvalidFunction, true},
      {{0x7160}, 0x7100, true},  // no long names
      {{0x7303}, 0x7300, true},  // no large disks
      {{0x3304}, 0x33FF, false},
      {{0x6602, 437}, 0x6602, false},  // the code page it has
  };
  for (const Case& c : cases) {
    cpu.Set(Register::flags, 0x0202);
    Call(c.call);
    EXPECT_EQ(Ax(), c.ax) << std::hex << c.call.ax;
    EXPECT_EQ(Failed(), c.carry) << std::hex << c.call.ax;
  }
}

// The program's near call to PSP:5 and the far call there lead to DOS with
// the function in CL; DOS returns to the program after its own call.
TEST_F(DosKernelTest, TheCpmEntryServesTheFunctionInClAndReturnsToTheCaller) {
  EXPECT_EQ(Bytes(5, 5), std::string("\x9A\xF0\xFE\x1D\xF0", 5));
  uint16_t sp = 0xFF00;
  dos.memory.SetWord(Linear(psp, sp), 0x000A);                         // from the call at PSP:5
  dos.memory.SetWord(Linear(psp, static_cast<uint16_t>(sp + 2)), psp);
  dos.memory.SetWord(Linear(psp, static_cast<uint16_t>(sp + 4)), 0x0123);  // after CALL 5
  cpu.Set(Register::ss, psp);
  cpu.Set(Register::sp, sp);
  cpu.Set(Register::cx, 0x0019);  // the current drive
  cpu.Set(Register::cs, romSegment);
  cpu.Set(Register::ip, call5StubOffset + 2);
  dos.Interrupt(0x21);
  EXPECT_EQ(Ax() & 0xFF, 2);
  EXPECT_EQ(cpu.Get(Register::cs), psp);
  EXPECT_EQ(cpu.Get(Register::ip), 0x0123);
  EXPECT_EQ(cpu.Get(Register::sp), sp + 6);
  EXPECT_EQ(dos.memory.Byte(cpmEntry), 0xEA);  // where the far call lands through the wrap
  EXPECT_EQ(dos.memory.DoubleWord(cpmEntry + 1), static_cast<uint32_t>(romSegment) << 16 | call5StubOffset);
}

// The list of lists points to each drive's current directory, as it is
// after a change.
TEST_F(DosKernelTest, TheCurrentDirectoryStructureFollowsTheDirectories) {
  uint32_t lists = Linear(dosDataSegment, listOfListsOffset);
  uint32_t structure = Linear(dos.memory.Word(lists + 0x18), dos.memory.Word(lists + 0x16));
  uint32_t c = structure + 2 * currentDirectoryEntrySize;
  EXPECT_EQ(dos.memory.Text(c, 67), "C:\\WORK");
  EXPECT_EQ(dos.memory.Word(c + 0x43), 0x4000);
  EXPECT_EQ(dos.memory.Word(structure + 0x43), 0);  // A: is no drive here
  Call({0x3B00, 0, 0, Put("SUB")});
  EXPECT_EQ(dos.memory.Text(c, 67), "C:\\WORK\\SUB");
}

// An FCB's records reach the host file; a record size of 0 counts as 128.
// An FCB whose entry the table no longer keeps (more FCBs open than it
// keeps) is opened again by its name, as DOS makes an FCB's entry anew.
TEST_F(DosKernelTest, FcbRecordsAreTheFilesAndAnFcbLivesLongerThanItsEntry) {
  auto fcb = [this](uint16_t offset, const char* name) {
    dos.memory.Fill(Linear(psp, offset), 0, 37);
    dos.memory.Write(Linear(psp, offset + 1), name, 11);
    return offset;
  };
  Call({0x1A00, 0, 0, 0x400});  // the transfer area
  dos.memory.Fill(Linear(psp, 0x400), 'x', 128);
  uint16_t first = fcb(0x200, "REC     DAT");
  Call({0x1600, 0, 0, first});
  EXPECT_EQ(Ax() & 0xFF, 0);
  dos.memory.SetWord(Linear(psp, first + 0x0E), 0);
  Call({0x1500, 0, 0, first});
  EXPECT_EQ(Ax() & 0xFF, 0);
  EXPECT_EQ(dos.memory.Word(Linear(psp, first + 0x0E)), 128);
  EXPECT_EQ(box.ReadFile("WORK/REC.DAT"), std::string(128, 'x'));
  for (size_t i = 0; i < FcbTable::kept; ++i) {
    char name[12];
    snprintf(name, sizeof name, "F%-7zuDAT", i);
    Call({0x1600, 0, 0, fcb(0x300, name)});
  }
  dos.memory.Fill(Linear(psp, 0x400), 'y', 128);
  Call({0x1500, 0, 0, first});  // its entry went to another FCB
  EXPECT_EQ(Ax() & 0xFF, 0);
  Call({0x1000, 0, 0, first});
  EXPECT_EQ(box.ReadFile("WORK/REC.DAT"), std::string(128, 'x') + std::string(128, 'y'));
  dos.memory.SetWord(Linear(psp, first + 0x0E), 0);
  Call({0x2300, 0, 0, first});
  EXPECT_EQ(dos.memory.DoubleWord(Linear(psp, first + 0x21)), 2u);  // records of 128
  EXPECT_EQ(dos.memory.Word(Linear(psp, first + 0x0E)), 0);        // left as it was
}

// 4B01h, as a debugger loads a program: the child is loaded and its PSP
// made current, its entry given in the block, and the caller goes on; the
// caller's end (with its own PSP current again) ends the child with it.
TEST_F(DosKernelTest, ALoadWithoutTheStartLeavesTheChildToTheCaller) {
  box.WriteFile("WORK/CHILD.COM", std::string("\xCD\x20", 2));
  Call({0x4A00, 0x1000});
  uint16_t block = 0x300;
  dos.memory.Fill(Linear(psp, block), 0, 0x16);
  dos.memory.SetWord(Linear(psp, block + 2), 0x80);
  dos.memory.SetWord(Linear(psp, block + 4), psp);
  dos.memory.SetWord(Linear(psp, block + 6), 0x5C);
  dos.memory.SetWord(Linear(psp, block + 8), psp);
  dos.memory.SetWord(Linear(psp, block + 10), 0x6C);
  dos.memory.SetWord(Linear(psp, block + 12), psp);
  Call({0x4B01, block, 0, Put("CHILD.COM")});
  EXPECT_FALSE(Failed());
  EXPECT_EQ(cpu.Get(Register::cs), psp);  // back in the caller
  EXPECT_EQ(cpu.Get(Register::ip), 0x0102);
  uint16_t child = dos.currentPsp;
  EXPECT_NE(child, psp);
  EXPECT_EQ(dos.memory.Word(Linear(psp, block + 0x14)), child);  // CS:IP
  EXPECT_EQ(dos.memory.Word(Linear(psp, block + 0x12)), 0x100);
  EXPECT_EQ(dos.memory.Word(Linear(psp, block + 0x10)), child);  // SS:SP, the first AX on it
  EXPECT_EQ(dos.memory.Word(Linear(psp, block + 0x0E)), 0xFFFC);
  EXPECT_EQ(dos.memory.Word(child, 0x16), psp);
  Call({0x5000, psp});
  Call({0x4C05});
  EXPECT_TRUE(dos.Finished());
  EXPECT_EQ(dos.Completion(), 5);
}

// 31h ends the program as one that stays resident: the block of its PSP
// keeps the paragraphs asked for.
TEST_F(DosKernelTest, AProgramThatStaysResidentKeepsItsMemory) {
  Call({0x3104, 0, 0, 0x20});
  EXPECT_TRUE(dos.Finished());
  EXPECT_EQ(dos.Completion(), 0x0304);
  EXPECT_EQ(dos.arena.SizeOf(psp), 0x20);
  EXPECT_EQ(dos.memory.Word(psp, 2), psp + 0x20);
}

TEST_F(DosKernelTest, TheEndClosesFilesAndPutsBackTheVectorsOfThePsp) {
  uint16_t handle = Create("OPEN.TXT");
  Call({0x4000, handle, 4, Put("open")});
  cpu.Set(Register::ds, 0x1234);
  cpu.Set(Register::dx, 0x5678);
  cpu.Set(Register::ax, 0x2523);
  dos.Interrupt(0x21);
  EXPECT_EQ(dos.memory.DoubleWord(0x23 * 4), 0x12345678u);
  uint8_t entry = dos.memory.Byte(Linear(psp, static_cast<uint16_t>(0x18 + handle)));
  Call({0x4C07});
  EXPECT_TRUE(dos.Finished());
  EXPECT_EQ(dos.Completion(), 7);
  EXPECT_EQ(dos.memory.DoubleWord(0x23 * 4), static_cast<uint32_t>(romSegment) << 16 | VectorStubOffset(0x23));
  EXPECT_EQ(dos.files.At(entry), nullptr);
  EXPECT_EQ(box.ReadFile("WORK/OPEN.TXT"), "open");
}

TEST_F(DosKernelTest, ParsesNamesIntoFcbsAs29hDoes) {
  struct Case {
    const char* text;
    uint8_t flags;
    const char* fcb;  // drive byte and 11 name bytes
    uint8_t result;
    size_t consumed;
  } cases[] = {
      {"prog.bas rest", 0x01, "\0PROG    BAS", 0, 8},
      {" ,  c:x*.b?", 0x01, "\3X???????B? ", 1, 11},
      {"c:x", 0x00, "\3X          ", 0, 3},
      {"q:x", 0x00, "\21X          ", 0xFF, 3},
      {"toolongname.extension", 0x00, "\0TOOLONGNEXT", 0, 21},
      {"/switch", 0x00, "\0           ", 0, 0},
      {"name.", 0x00, "\0NAME       ", 0, 5},
  };
  for (const Case& c : cases) {
    uint32_t text = Linear(psp, Put(c.text));
    uint32_t start = text;
    uint32_t fcb = Linear(psp, 0x300);
    dos.memory.Fill(fcb, 0x55, 12);
    EXPECT_EQ(ParseIntoFcb(dos.memory, text, fcb, c.flags), c.result) << c.text;
    EXPECT_EQ(Bytes(0x300, 12), std::string(c.fcb, 12)) << c.text;
    EXPECT_EQ(text - start, c.consumed) << c.text;
  }
}

}  // namespace
}  // namespace machine
}  // namespace zel
