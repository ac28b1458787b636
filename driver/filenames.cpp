// File names and argument matching shared by the driver's steps.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "objects/memory.h"
#include "platform/platform.h"

// Matches command-line words, reshapes file names and builds quoted words for commands, then runs
// those commands as child processes. Text helpers return new strings, except the two slash
// converters, which edit in place. A command goes through start_tool, then platform_finish, then
// show_tool_output; run_tool does all three at once, while preprocessing calls them separately so
// that a child can run ahead of its turn.
bool arg_matches(ArgMatch match, const char *const *words, const char *arg) {
  switch (match) {
    case ArgMatch::Dash: return arg[0] == '-';
    case ArgMatch::Any: return true;
    default: break;
  }
  // The list ends at a null pointer; Dash and Any have returned by now and never read it.
  for (const char *const *w = words; *w; ++w) {
    if (match == ArgMatch::Extension && has_extension(arg, *w)) return true;
    if (match == ArgMatch::Exact && strcmp(arg, *w) == 0) return true;
    if (match == ArgMatch::Prefix && strncmp(arg, *w, strlen(*w)) == 0) return true;
  }
  return false;
}

// Inserted texts are not scanned again, so a '%' inside a path stays as it is. A "%s" beyond the
// last text gives nothing, and "%%" gives one '%'.
std::string fill_texts(const char *templ, const std::vector<std::string> &texts) {
  std::string out;
  size_t next = 0;
  for (const char *p = templ; *p; ++p) {
    if (p[0] == '%' && (p[1] == 's' || p[1] == '%')) {
      out += p[1] == '%' ? "%" : next < texts.size() ? texts[next++] : "";
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

// A variable set to nothing counts as unset, so callers test only for null.
const char *env_value(const char *name) {
  const char *value = getenv(name);
  return value && *value ? value : nullptr;
}

void to_backslashes(std::string &path) {
  for (char &c : path)
    if (c == '/') c = '\\';
}

void to_slashes(std::string &path) {
  for (char &c : path)
    if (c == '\\') c = '/';
}

// Compares what follows the last dot, case included: a.b.vp has extension vp, not b.vp, and
// "prog." has none.
bool has_extension(const char *name, const char *ext) {
  const char *dot = strrchr(name, '.');
  return dot && dot[1] && strcmp(dot + 1, ext) == 0;
}

// Only '/' separates directories here: dir\prog.vp gives dir\prog.
std::string base_name(const char *path) {
  const char *slash = strrchr(path, '/');
  std::string name = slash ? slash + 1 : path;
  size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

// The directory is dropped too: src/prog.vp with "c" gives prog.c, and with an empty ext gives
// prog.
std::string replace_extension(const char *path, const char *ext) {
  std::string name = base_name(path);
  if (*ext) name += std::string(".") + ext;
  return name;
}

std::string short_path(const std::string &path) {
  std::vector<char> buf(path.begin(), path.end());
  buf.push_back('\0');
  short_path_name(buf.data());
  return buf.data();
}

// A word that cannot be quoted comes back unchanged; carried reports that case beforehand.
std::string quote_word(const std::string &word) {
  std::string quoted;
  return platform_quote_word(word, quoted) ? quoted : word;
}

std::string file_word(const std::string &name) { return quote_word(platform_file_word(name)); }

void tell(std::string *held, const char *format, ...) {
  va_list args;
  va_start(args, format);
  if (!held) {
    vfprintf(stderr, format, args);
  } else {
    va_list again;
    // Measuring uses up an argument list, so it works on a copy and args stays fresh for the real
    // formatting.
    va_copy(again, args);
    int size = vsnprintf(nullptr, 0, format, again);
    va_end(again);
    if (size > 0) {
      // One extra byte takes the terminator, which the append leaves out.
      std::vector<char> text(static_cast<size_t>(size) + 1);
      vsnprintf(text.data(), text.size(), format, args);
      held->append(text.data(), static_cast<size_t>(size));
    }
  }
  va_end(args);
}

bool carried(const std::string &word, std::string *held) {
  std::string quoted;
  if (platform_quote_word(word, quoted)) return true;
  tell(held, "Can't put %s on a command line: it holds a double quote\n", word.c_str());
  return false;
}

// PATH is split at ';', and its host form at ':'.
bool carried_on_path(const std::string &dir) {
  char separator = dir.find(';') != std::string::npos                         ? ';'
                   : platform_native_path(dir).find(':') != std::string::npos ? ':'
                                                                                : 0;
  if (separator) fprintf(stderr, "Can't put %s on the search path: it holds '%c'\n", dir.c_str(), separator);
  return !separator;
}

int run_tool(const std::string &command, bool shown) {
  StartedChild child;
  start_tool(command, shown, false, child);
  int status = platform_finish(child);
  show_tool_output(child, shown, status);
  return status;
}

void start_tool(const std::string &command, bool shown, bool ahead, StartedChild &child) {
  std::string target;
  std::vector<std::string> words = platform_split_command(command, &target);
  // Hidden commands use Together even when ahead; shown ones use Apart when ahead, otherwise None.
  platform_start(words, target, !shown ? Capture::Together : ahead ? Capture::Apart : Capture::None, child);
}

void show_tool_output(const StartedChild &child, bool shown, int status) {
  // A hidden command that succeeds stays silent; its captured output appears only on failure.
  if (!shown && status == 0) return;
  fputs(child.said_out.c_str(), stdout);
  // Flushed so that buffered output comes before the stderr text.
  fflush(stdout);
  fputs(child.said.c_str(), stderr);
}
