// The console line editor's core, on a console of the test's own: keys in,
// the finished line, the history and the screen out.  The screen is both
// the text the editor wrote and what a terminal shows of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/line_editor.h"
#include "platform/terminal.h"

namespace {

// ---- the test's console ----

struct FakeConsole {
  std::string keys;
  size_t next = 0;
  std::string screen;          // everything written; the line end as "\r\n", the bell as '\a', a clear as '\f'
  std::string screen_at_last;  // the screen when the last key was read
  int begins = 0, interrupts = 0, ends = 0;
};
FakeConsole fake;

const ConsoleIo fake_io = {
    [] { ++fake.begins; },
    [] {
      if (fake.next + 1 == fake.keys.size()) fake.screen_at_last = fake.screen;
      return fake.next < fake.keys.size() ? static_cast<unsigned char>(fake.keys[fake.next++]) : -1;
    },
    [](const char *text, size_t n) { fake.screen.append(text, n); },
    [] { fake.screen += "\r\n"; },
    [] { fake.screen += '\f'; },
    [] { fake.screen += '\a'; },
    [] { ++fake.interrupts; },
    [] { ++fake.ends; },
};

// Keys written as text: "<^A>" to "<^Z>" the control keys, "<esc>",
// "<up>", "<down>", "<right>", "<left>" (ESC [ A to D), "<del>" (127),
// "<cr>", "<lf>", and "<N>" any code N.
std::string keys(const std::string &text) {
  static const struct {
    const char *name;
    const char *bytes;
  } named[] = {{"esc", "\x1b"},    {"up", "\x1b[A"}, {"down", "\x1b[B"}, {"right", "\x1b[C"},
               {"left", "\x1b[D"}, {"del", "\x7f"},  {"cr", "\r"},       {"lf", "\n"}};
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    size_t close = text.find('>', i);
    if (text[i] != '<' || close == std::string::npos) {
      out += text[i];
      continue;
    }
    std::string name = text.substr(i + 1, close - i - 1);
    i = close;
    if (name.size() == 2 && name[0] == '^') {
      out += static_cast<char>(name[1] - '@');
      continue;
    }
    bool found = false;
    for (const auto &k : named)
      if (name == k.name) {
        out += k.bytes;
        found = true;
      }
    if (!found) out += static_cast<char>(std::stoi(name));
  }
  return out;
}

// What a terminal shows of the text: the rows, without trailing blanks,
// with '|' where the cursor stands.
std::string shown(const std::string &text) {
  std::vector<std::string> rows(1);
  size_t row = 0, col = 0;
  for (char c : text) {
    switch (c) {
      case '\r':
        col = 0;
        break;
      case '\n':
        if (++row == rows.size()) rows.emplace_back();
        break;
      case '\b':
        if (col > 0) --col;
        break;
      case '\a':
        break;
      case '\f':
        rows.assign(1, "");
        row = col = 0;
        break;
      default:
        if (rows[row].size() <= col) rows[row].resize(col + 1, ' ');
        rows[row][col++] = c;
    }
  }
  if (rows[row].size() < col) rows[row].resize(col, ' ');
  rows[row].insert(col, "|");
  std::string out;
  for (std::string &r : rows) {
    while (!r.empty() && r.back() == ' ') r.pop_back();
    out += (out.empty() && &r == &rows[0] ? "" : "\n") + r;
  }
  return out;
}

int bells(const std::string &text) { return static_cast<int>(std::count(text.begin(), text.end(), '\a')); }

// The stored lines, oldest first.
std::vector<std::string> history() {
  std::vector<std::string> lines;
  for (int i = 0; i < line_editor.hist_count; ++i)
    lines.push_back(
        line_editor.history[(line_editor.hist_next - line_editor.hist_count + i + HISTORY_SLOTS) % HISTORY_SLOTS]);
  return lines;
}

struct LineEditorTest : ::testing::Test {
  ConsoleIo saved = console_io;
  void SetUp() override {
    console_io = fake_io;
    line_editor_reset();
  }
  void TearDown() override {
    line_editor_reset();
    console_io = saved;
  }
  // Runs one call with these keys; the line, or "<none>" at the end of input.
  std::string read(const std::string &typed) {
    fake = FakeConsole{};
    fake.keys = keys(typed);
    const char *line = read_console_line("> ");
    return line ? line : "<none>";
  }
  void enter_lines(const std::vector<std::string> &lines) {
    for (const std::string &l : lines) read(l + "<cr>");
  }
};

// ---- editing ----

struct EditCase {
  const char *keys;
  const char *line;    // the finished line
  const char *screen;  // what the terminal shows when the last key is read
  int bells;
};

const EditCase edit_cases[] = {
    {"abc<cr>", "abc", "> abc|", 0},
    {"bc<^A>a<^E>d<cr>", "abcd", "> abcd|", 0},
    {"abd<left>c<right><right>e<cr>", "abcde", "> abcde|", 0},
    {"ac<^B>b<^F><cr>", "abc", "> abc|", 0},
    {"<left>a<^A><left><right><right><cr>", "a", "> a|", 0},
    // backspace at the end, inside, at the start
    {"abc<^H><cr>", "ab", "> ab|", 0},
    {"abc<left><^H><cr>", "ac", "> a|c", 0},
    {"<^H>x<^A><^H><cr>", "x", "> |x", 2},
    // delete under the cursor; ^D on a line that is not empty does the same
    {"abc<left><left><del><cr>", "ac", "> a|c", 0},
    {"ab<del><cr>", "ab", "> ab|", 1},
    {"<del><cr>", "", "> |", 1},
    {"ab<left><^D><cr>", "a", "> a|", 0},
    // kills and the yank
    {"abcd<left><left><^K><cr>", "ab", "> ab|", 0},
    {"ab<^K><^U><^K><cr>", "", "> |", 2},
    {"abcd<left><^U><cr>", "", "> |", 0},
    {"abcd<left><left><^K><^A><^Y><cr>", "cdab", "> cd|ab", 0},
    {"abc<^U>x<^Y><^Y><cr>", "xabcabc", "> xabcabc|", 0},
    {"<^Y>a<cr>", "a", "> a|", 0},
    // the word left of the cursor, with the blanks after it
    {"ab  cd  <^W><cr>", "ab  ", "> ab  |", 0},
    {"ab cd ef<left><left><^W><cr>", "ab ef", "> ab |ef", 0},
    {"ab<^A><^W><cr>", "ab", "> |ab", 0},
    {"  <^W>x<cr>", "x", "> x|", 0},
    // the screen cleared, the line drawn again on a new line
    {"ab<^L><left><cr>", "ab", "> a|b", 0},
    {"ab<^R><cr>", "ab", "> ab\n> ab|", 0},
    // escape sequences: only ESC [ A to D mean something
    {"a<esc>xb<cr>", "ab", "> ab|", 0},
    {"a<esc>[Zb<cr>", "ab", "> ab|", 0},
    {"a<esc>[3~<cr>", "a~", "> a~|", 0},
    // other control keys are dropped; a console's 0 and 224 prefixes are not known
    {"a<^G><^T><9><0>b<cr>", "ab", "> ab|", 0},
    {"a<224>K<cr>", "a\xe0K", "> a\xe0K|", 0},
};

TEST_F(LineEditorTest, EditingKeys) {
  for (const EditCase &c : edit_cases) {
    line_editor_reset();
    EXPECT_EQ(read(c.keys), c.line) << c.keys;
    EXPECT_EQ(shown(fake.screen_at_last), c.screen) << c.keys;
    EXPECT_EQ(bells(fake.screen), c.bells) << c.keys;
  }
}

// The bytes themselves: echo at the end, redraw inside, erasing with
// blanks, the line end last.
TEST_F(LineEditorTest, ScreenText) {
  const struct {
    const char *keys, *screen;
  } cases[] = {
      {"ab<^H><cr>", "> ab\b \b\r\n"},
      {"abc<^A><del><cr>", "> abc\b\b\b\r> bc \b\b\b\r\n"},
      {"abc<left>x<cr>", "> abc\b\r> abxc\b\r\n"},
      {"ab cd<^W><cr>", "> ab cd\b \b\b \b\r\n"},
      {"abcd<left><left><^K><cr>", "> abcd\b\b\r> ab  \b\b\r\n"},
      {"abc<^A><right><^E><cr>", "> abc\b\b\babc\r\n"},
      {"ab<^L><cr>", "> ab\f\r> ab\r\n"},
  };
  for (const auto &c : cases) {
    read(c.keys);
    EXPECT_EQ(fake.screen, c.screen) << c.keys;
  }
}

// Enter and line feed both finish a line; each returns its key.
TEST_F(LineEditorTest, FinishingKeys) {
  read("");  // makes the buffers
  for (const char *typed : {"ab<cr>", "ab<lf>"}) {
    fake = FakeConsole{};
    fake.keys = keys(typed);
    char line[EDIT_LINE_SIZE] = "";
    EXPECT_EQ(edit_console_line("> ", EDIT_LINE_SIZE, line), fake.keys.back());
    EXPECT_STREQ(line, "ab");
  }
}

// The line holds 255 characters: more keys are dropped without a sound,
// at the end, inside, and from a yank.
TEST_F(LineEditorTest, LengthLimit) {
  std::string full(255, 'x');
  EXPECT_EQ(read(std::string(300, 'x') + "<cr>"), full);
  EXPECT_EQ(read(full + "<^A>y<cr>"), full);
  EXPECT_EQ(read(full + "<cr>"), full);
  EXPECT_EQ(bells(fake.screen), 0);
  std::string yanked = std::string(10, 'b') + std::string(245, 'a');
  EXPECT_EQ(read(std::string(200, 'a') + "<^U>" + std::string(10, 'b') + "<^Y><^Y><^A><^Y><cr>"), yanked);
  EXPECT_EQ(bells(fake.screen), 0);
  EXPECT_EQ(history().back(), yanked);
}

// ---- the end of the input ----

TEST_F(LineEditorTest, EndOfInput) {
  EXPECT_EQ(read("<^D><^D>"), "<none>");
  EXPECT_EQ(fake.screen, "> EOF -- one more eof character to quit the program.\r\n> \r\n");
  EXPECT_EQ(fake.begins, 1);
  EXPECT_EQ(fake.ends, 1);

  // A key between the two ^D starts over; ^D at the end of a line that is
  // not empty deletes nothing and rings the bell.
  EXPECT_EQ(read("<^D>x<^D><cr>"), "x");
  EXPECT_EQ(bells(fake.screen), 1);
  EXPECT_EQ(fake.ends, 0);
  EXPECT_EQ(read("<^D>x<^H><^D><^D>"), "<none>");
  EXPECT_EQ(shown(fake.screen),
            "> EOF -- one more eof character to quit the program.\n"
            "> EOF -- one more eof character to quit the program.\n"
            ">\n|");

  // A console that goes away ends the input too; the line is not stored.
  EXPECT_EQ(read("ab"), "<none>");
  EXPECT_EQ(fake.ends, 1);
  EXPECT_EQ(history(), std::vector<std::string>{"x"});
}

// ^C interrupts; when the interrupt returns (it is ignored), editing goes on.
TEST_F(LineEditorTest, InterruptKey) {
  EXPECT_EQ(read("a<^C>b<cr>"), "ab");
  EXPECT_EQ(fake.interrupts, 1);
}

// ---- history ----

struct HistoryCase {
  std::vector<std::string> before;  // lines entered first
  const char *keys;
  const char *line;
  const char *screen;
};

const HistoryCase history_cases[] = {
    // an empty history gives nothing either way
    {{}, "<^P><^N><up><down>x<cr>", "x", "> x|"},
    // newest, middle, oldest, then the newest again
    {{"a", "b", "c"}, "<^P><cr>", "c", "> c|"},
    {{"a", "b", "c"}, "<^P><^P><cr>", "b", "> b|"},
    {{"a", "b", "c"}, "<up><up><up><cr>", "a", "> a|"},
    {{"a", "b", "c"}, "<^P><^P><^P><^P><cr>", "c", "> c|"},
    // forward; past the newest (an empty slot) it goes round to the oldest
    {{"a", "b", "c"}, "<^P><^P><^P><down><cr>", "b", "> b|"},
    {{"a", "b", "c"}, "<^N><cr>", "a", "> a|"},
    {{"a", "b", "c"}, "<^P><^N><^N><cr>", "b", "> b|"},
    // a longer line that is replaced is erased
    {{"ab"}, "abcdef<^A><^P><cr>", "ab", "> ab|"},
    {{"abcdef", "x"}, "<^P><^P><^P><cr>", "x", "> x|"},
};

TEST_F(LineEditorTest, HistoryBrowsing) {
  for (const HistoryCase &c : history_cases) {
    line_editor_reset();
    enter_lines(c.before);
    EXPECT_EQ(read(c.keys), c.line) << c.keys;
    EXPECT_EQ(shown(fake.screen_at_last), c.screen) << c.keys;
    EXPECT_EQ(bells(fake.screen), 0) << c.keys;
  }
}

// Empty lines are not stored; a recalled line that is entered again is
// stored again.
TEST_F(LineEditorTest, HistoryStorage) {
  enter_lines({"a", "", "b"});
  EXPECT_EQ(history(), (std::vector<std::string>{"a", "b"}));
  read("<^P>x<cr>");
  EXPECT_EQ(history(), (std::vector<std::string>{"a", "b", "bx"}));
}

// The ring holds the last 50 lines.  In a full ring the slot that the next
// line takes stops browsing both ways: forward at the newest line, back at
// the line after that slot's (the oldest stored line is not shown).
TEST_F(LineEditorTest, FullHistory) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 51; ++i) lines.push_back("l" + std::to_string(i));
  enter_lines(lines);
  EXPECT_EQ(history(), std::vector<std::string>(lines.begin() + 1, lines.end()));
  EXPECT_EQ(read("<^P><^P><^N><^N><^N><cr>"), "l51");
  EXPECT_EQ(history().front(), "l3");
  std::string back;
  for (int i = 0; i < 60; ++i) back += "<^P>";
  EXPECT_EQ(read(back + "<cr>"), "l4");
}

// ---- the keys of a Linux terminal ----

std::string terminal_bytes;
size_t terminal_next;

int next_terminal_byte() {
  return terminal_next < terminal_bytes.size() ? static_cast<unsigned char>(terminal_bytes[terminal_next++]) : -1;
}

TEST(TerminalKeys, SequencesMappedToTheEditorsKeys) {
  const struct {
    const char *sent;
    std::vector<int> keys;
  } cases[] = {
      {"\x7f", {8}},       // Backspace
      {"\x1b[3~", {127}},  // Delete
      {"\x1b[A\x1b[D", {27, '[', 'A', 27, '[', 'D'}},
      {"\x1bOB\x1bOC", {27, '[', 'B', 27, '[', 'C'}},
      {"a\x08\x1b[3x", {'a', 8, 27, '[', '3', 'x'}},
      {"\x1bx\x1b\x7f", {27, 'x', 27, 8}},  // a byte that ends no sequence may begin one
      {"\x1b[3\x1b[3~", {27, '[', '3', 127}},
      {"\x1b[3", {27, '[', '3'}},  // cut short by the end
  };
  for (const auto &c : cases) {
    terminal_bytes = c.sent;
    terminal_next = 0;
    KeyMapper mapper = {next_terminal_byte, {}, 0, 0, -1};
    std::vector<int> got;
    for (int k; (k = map_terminal_key(mapper)) != -1;) got.push_back(k);
    EXPECT_EQ(got, c.keys) << c.sent;
  }
}

}  // namespace
