// One argument line (a line of ZEL.CFG, the command line, or the text of a
// metacommand), each token classified by the first rule that fits it.
#include "driver/argument_scanner.h"

#include "common/driver_state.h"
#include "common/exit_codes.h"
#include "driver/next_token.h"
#include "driver/option_sets.h"
#include "driver/missing_file.h"
#include "flow/program_end.h"
#include "driver/source_table.h"
#include "launch/text_helpers.h"
#include "platform/dos_services.h"

namespace zel {

namespace {

// The switches of one line: "/RUN" and "/LINK" govern only the rest of it.
struct LineSwitches {
  bool afterRun;
  bool afterLink;
};

OptionSet& CurrentOptionSet(const LineSwitches& switches) {
  return switches.afterLink ? driverState.linkOptions : driverState.compileOptions;
}

// The token followed by the one blank that ends every item of a set.
LineText ItemOf(const NameText& token) {
  LineText item = token;
  item.AppendByte(' ');
  return item;
}

// A library is looked for at once, but recorded as the user wrote it.
void AddLibrary(const NameText& token) {
  LineText list = GetEnvironment("LIB");
  DosName found = SearchFileInList(token, list);
  if (found.IsEmpty()) FileNotFound(token, list);
  AddOption(driverState.libraryList, ItemOf(token));
}

// `cut`: the token was longer than it could hold. A file name DOS cannot
// have is refused, never cut into the name of another file.
void TakeFileName(NameText token, bool cut) {
  if (!token.Contains(".LIB") && token.FindByte('.') == 0) token.Append(".BAS");
  if (cut || token.Length() > maxDosPath) FileNameTooLong("Can't find : ", token);
  if (token.Contains(".LIB")) {
    AddLibrary(token);
    return;
  }
  AddSource(token);
}

// An option letter after "/" or "-".
void TakeTwoByteOption(const NameText& token, const LineSwitches& switches) {
  switch (token.At(2)) {
    case '/':
    case '-':
      driverState.compileOptions.Clear();  // also after "/LINK"
      break;
    case 'B':
      driverState.checkDates = false;
      break;
    case 'C':
      driverState.linkWanted = false;
      break;
    default:
      AddOption(CurrentOptionSet(switches), ItemOf(token));  // "-O" stays "-O"
      break;
  }
}

// The removal text keeps the prefix as written: "-AH-" looks for "-AH ".
void TakeRemoval(const NameText& token, const LineSwitches& switches) {
  LineText item = token;
  item.SetAt(item.Length(), ' ');
  RemoveOption(CurrentOptionSet(switches), item);
}

// An option of the F family replaces the floating-point choice in place
// when one is already there: /FPA over /FPI leaves a single item.
void TakeFloatingOption(const NameText& token) {
  OptionSet& options = driverState.compileOptions;
  uint16_t start = options.Find("/FP");
  if (start == 0) {
    AddOption(options, ItemOf(token));  // also after "/LINK"
    return;
  }
  // At most four bytes, none past the end of the set; a three-byte token
  // leaves the fourth byte as it was.
  for (uint16_t i = 1; i <= 4 && i <= token.Length(); ++i) {
    options.SetAt(static_cast<uint16_t>(start + i - 1), token.At(i));
  }
}

// A file name cut at a slash ("SRC/APP" gives SRC and /APP), as it was
// written, for the hint when the file is not found; empty for a name that
// ended at a separator.
NameText WrittenWithSlash(const LineText& line, uint16_t position, const NameText& token) {
  if (line.At(position) != '/') return NameText();
  NameText written = token;
  while (position <= line.Length() && line.At(position) > 32 && line.At(position) != ',') {
    written.AppendByte(line.At(position++));
  }
  return written;
}

// "-X..." read as "/X...", for the rules that follow and the stored item.
NameText SlashForm(const NameText& token) {
  NameText rewritten = "/";
  rewritten.Append(token.Tail(2));
  return rewritten;
}

void TakeOption(NameText token, LineSwitches& switches, bool cut) {
  uint16_t length = token.Length();
  if (length == 2) {
    TakeTwoByteOption(token, switches);
    return;
  }
  if (length >= 3 && token.At(length) == '-') {
    TakeRemoval(token, switches);
    return;
  }
  if (token.At(1) == '-') token = SlashForm(token);
  uint8_t letter = token.At(2);  // 0 for a lone "/"
  if (letter == 'F') {
    TakeFloatingOption(token);
  } else if (letter == 'T') {
    NameText name = token.Tail(3);
    if (cut || name.Length() > maxDosPath) FileNameTooLong("Can't open : ", name);
    driverState.errorFileName = name;
  } else if (token == "/RUN") {
    driverState.runWanted = true;
    switches.afterRun = true;
  } else if (token == "/LINK") {
    switches.afterLink = true;
  } else {
    AddOption(CurrentOptionSet(switches), ItemOf(token));
  }
}

}  // namespace

void ScanArguments(LineText& line) {
  LineSwitches switches = {false, false};
  UpperCaseText(line);
  uint16_t position = 1;
  NameText token;
  for (;;) {
    bool cut = NextToken(line, position, token) > token.Length();
    if (token.IsEmpty() || token.At(1) == '#') return;  // "#" begins a comment
    if (switches.afterRun) {
      AddOption(driverState.runOptions, ItemOf(token));
    } else if (token.At(1) != '/' && token.At(1) != '-') {
      NoteFileNameAsWritten(WrittenWithSlash(line, position, token));
      TakeFileName(token, cut);
    } else {
      TakeOption(token, switches, cut);
    }
  }
}

}  // namespace zel
