// Shared parts of the tool stand-ins.
#include "toolchain/host_tools.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>
#include <sstream>

#include "platform/platform.h"
#include "toolchain/shield.h"
#include "toolchain/toolchain_config.h"

const char *const HOST_CC = VEKT_HOST_CC;

const ToolOption *match_tool_option(const ToolOption *table, const std::vector<std::string> &words, size_t *next,
                                    std::string &value) {
  const std::string &word = words[*next];
  ++*next;
  for (const ToolOption *row = table; row->name; ++row) {
    size_t n = strlen(row->name);
    if (row->prefix ? word.compare(0, n, row->name) != 0 : word != row->name) continue;
    if (row->prefix) {
      value = word.substr(n);
      if (value.empty() && *next < words.size()) value = words[(*next)++];
    }
    return row;
  }
  return nullptr;
}

bool expand_arguments(int argc, char **argv, std::vector<std::string> &words) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] != '@') {
      words.push_back(argv[i]);
      continue;
    }
    std::ifstream in(platform_native_path(argv[i] + 1));
    if (!in) {
      fprintf(stderr, "%s: can't read the response file %s\n", argv[0], argv[i] + 1);
      return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    for (std::string &w : platform_split_command(text.str(), nullptr)) words.push_back(w);
  }
  for (std::string &w : words)
    for (char &c : w)
      if (c == '\\') c = '/';
  return true;
}

Scratch::~Scratch() {
  for (const std::string &f : files) remove(f.c_str());
  if (!dir.empty() && rmdir(dir.c_str()) == 0) platform_forget_scratch_dir(entry);
  for (int slot : slots) platform_forget_on_abort(slot);
}

std::string Scratch::file(const std::string &name) {
  StopSignalsHeld held;  // so that a stop finds the directory entered once it exists
  if (dir.empty()) {
    size_t slash = beside.rfind('/');
    std::string made = (slash == std::string::npos ? "" : beside.substr(0, slash + 1)) + ".cl-";
    if (!platform_make_scratch_dir(made, entry)) {
      perror(("can't make a directory beside " + beside).c_str());
      return "";
    }
    dir = made;
    slots.push_back(platform_remove_on_abort(dir));
  }
  files.push_back(dir + "/" + name);
  slots.push_back(platform_remove_on_abort(files.back()));
  return files.back();
}

namespace {

// The directory of a source, as the word of a search option: its quoted
// includes are looked for there, though the host reads a copy.
std::string source_dir_word(const std::string &src) {
  size_t slash = src.rfind('/');
  return slash == std::string::npos ? "." : platform_file_word(src.substr(0, slash));
}

// The name of a copy of src in a scratch directory: the source's own, but
// never one that begins with '@'.
std::string copy_name(const std::string &src) {
  size_t slash = src.rfind('/');
  std::string name = slash == std::string::npos ? src : src.substr(slash + 1);
  if (name[0] != '@') return name;
  size_t dot = src.rfind('.');
  return "source" + (dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : src.substr(dot));
}

// The escapes of a C string that a host may write in a line marker's
// name, and the bytes they stand for; any other escaped character stands
// for itself, and a backslash before octal digits for the byte they give.
const char marker_escapes[][2] = {{'n', '\n'}, {'r', '\r'}, {'t', '\t'}, {'f', '\f'}, {'v', '\v'},
                                  {'a', '\a'}, {'b', '\b'}, {'e', '\033'}};

// The line marker at [begin, end) of what the host wrote (a line that
// begins with '#'): where the name between its quotes lies, and the name
// with its escapes read.  False for a line that is no marker with a name.
bool read_host_marker(std::string_view text, size_t begin, size_t end, size_t *quote, size_t *close,
                      std::string &name) {
  size_t i = begin + 1;
  auto blanks = [&] {
    while (i < end && (text[i] == ' ' || text[i] == '\t')) ++i;
  };
  blanks();
  if (text.substr(i, 4) == "line") i += 4;
  blanks();
  size_t digits = i;
  while (i < end && isdigit(static_cast<unsigned char>(text[i]))) ++i;
  if (i == digits) return false;
  blanks();
  if (i >= end || text[i] != '"') return false;
  *quote = i;
  name.clear();
  for (++i; i < end && text[i] != '"'; ++i) {
    char c = text[i];
    if (c == '\\' && i + 1 < end) {
      c = text[++i];
      if (c >= '0' && c <= '7') {
        int value = 0;
        for (int n = 0; n < 3 && i < end && text[i] >= '0' && text[i] <= '7'; ++n, ++i)
          value = value * 8 + (text[i] - '0');
        --i;
        c = static_cast<char>(value);
      } else {
        for (const char *escape : marker_escapes)
          if (escape[0] == c) c = escape[1];
      }
    }
    name += c;
  }
  if (i >= end) return false;
  *close = i;
  return true;
}

// The host's line markers as the translator reads them: each name written
// by platform_marker_name (a host may leave a CR in it, which would end
// the line), and the copy that it read named as the source it stands for,
// so that what it writes is what it would write on the source itself, the
// same from one run to the next.  The edits that make them so.
std::vector<HostEdit> host_marker_edits(std::string_view text, const std::string &copy, const std::string &source) {
  std::vector<HostEdit> edits;
  std::string name;
  for (size_t at = 0; at < text.size();) {
    if (text[at] != '#') {
      // The next line that begins with '#'.
      const char *hash = nullptr;
      for (size_t from = at; from < text.size(); from = static_cast<size_t>(hash - text.data()) + 1) {
        hash = static_cast<const char *>(memchr(text.data() + from, '#', text.size() - from));
        if (!hash || hash[-1] == '\n') break;
      }
      if (!hash) break;
      at = static_cast<size_t>(hash - text.data());
    }
    const void *nl = memchr(text.data() + at, '\n', text.size() - at);
    size_t end = nl ? static_cast<size_t>(static_cast<const char *>(nl) - text.data()) : text.size();
    size_t quote = 0, close = 0;
    if (read_host_marker(text, at, end, &quote, &close, name)) {
      std::string written = platform_marker_name(name == copy ? source : name);
      if (text.substr(quote + 1, close - quote - 1) != written) edits.push_back({quote + 1, close, written});
    }
    at = end + 1;
  }
  return edits;
}

// Reads a file whole into text, which takes its size at once.
bool read_whole(const std::string &path, std::string &text) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  text.clear();
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) text.reserve(static_cast<size_t>(st.st_size));
  char block[64 * 1024];
  ssize_t n;
  while ((n = read(fd, block, sizeof block)) > 0 || (n < 0 && errno == EINTR))
    if (n > 0) text.append(block, static_cast<size_t>(n));
  int error = errno;
  close(fd);
  errno = error;
  return n == 0;
}

// A file of the tool's own read whole, mapped where it can be (what the
// host wrote is read once, from where it lies; nobody else truncates it
// meanwhile, as could happen to a source).
struct WholeFile {
  std::string text;
  void *mapped = nullptr;
  size_t size = 0;
  std::string_view view() const {
    return mapped ? std::string_view(static_cast<const char *>(mapped), size) : std::string_view(text);
  }
  WholeFile() = default;
  WholeFile(const WholeFile &) = delete;
  WholeFile &operator=(const WholeFile &) = delete;
  ~WholeFile() {
    if (mapped) munmap(mapped, size);
  }
};

// Reads what the host wrote: mapped, or read whole where it cannot be.
bool read_mapped(const std::string &path, WholeFile &file) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    void *p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (p != MAP_FAILED) {
      file.mapped = p;
      file.size = static_cast<size_t>(st.st_size);
      close(fd);
      return true;
    }
  }
  if (fd >= 0) close(fd);
  return read_whole(path, file.text);
}

}  // namespace

bool write_whole(const std::string &path, std::initializer_list<std::string_view> pieces) {
  FILE *f = path.empty() ? stdout : nullptr;
  if (!f) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0666);
    f = fd < 0 ? nullptr : fdopen(fd, "w");
    if (!f && fd >= 0) close(fd);
  }
  bool ok = f != nullptr;
  for (std::string_view text : pieces) ok = ok && fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = (f == stdout ? fflush(f) == 0 : f && fclose(f) == 0) && ok;
  if (!ok)
    fprintf(stderr, "can't write %s: %s\n", path.empty() ? "the standard output" : path.c_str(), strerror(errno));
  return ok;
}

std::string host_source(const std::string &src, Scratch &scratch, std::vector<std::string> &words) {
  size_t slash = src.rfind('/');
  std::string word = platform_file_word(src);
  if (src[slash == std::string::npos ? 0 : slash + 1] != '@') return word;
  std::string text;
  std::string copy = read_whole(src, text) ? scratch.file(copy_name(src)) : "";
  if (copy.empty()) return word;  // the compiler says why it cannot read it
  // A copy cut short (a full disk, a size limit) would be compiled as if
  // it were the whole source.
  if (!write_whole(copy, {"# 1 \"" + platform_marker_name(word) + "\"\n", text})) return "";
  words.insert(words.end(), {"-iquote", source_dir_word(src)});
  return copy;
}

int host_preprocess(const std::vector<std::string> &options, bool keep_comments, const std::string &src,
                    const std::string &out) {
  std::vector<std::string> words = {HOST_CC, "-E", "-traditional-cpp", "-undef", "-nostdinc", "-x", "c"};
  if (keep_comments) words.push_back("-C");
  // A clang host that crashes would leave in the temporary directory a
  // report of its own with the shielded copy in it.
  if (VEKT_HOST_IS_CLANG) words.push_back("-fno-crash-diagnostics");
  words.insert(words.end(), options.begin(), options.end());
  Scratch scratch(out.empty() ? "." : out);
  Shielded shielded;
  {
    std::string text;
    if (!read_whole(src, text)) {
      // Unreadable: the host says why.
      std::string name = host_source(src, scratch, words);
      if (name.empty()) return 1;
      words.push_back(name);
      return platform_run(words, out);
    }
    shielded = shield_source(text);
  }

  // The copy begins with a line marker that names the source, so that the
  // host's messages and markers name it as if it had read it itself.
  std::string name = platform_marker_name(platform_file_word(src));
  std::string first_marker = "# 1 \"" + name + "\"\n";
  std::string copy = scratch.file(copy_name(src));
  std::string written = scratch.file("host.i");
  if (copy.empty() || written.empty() || !write_whole(copy, {first_marker, shielded.text})) return 1;
  words.insert(words.end(), {"-iquote", source_dir_word(src), copy});

  // A host that reports a missing #include a line late is asked once more,
  // with line markers that put its report on the directive's own line.
  bool late_includes = VEKT_HOST_INCLUDE_LINE_LATE &&
                       std::any_of(shielded.directives.begin(), shielded.directives.end(),
                                   [](const ShieldDirective &d) { return d.include; });
  std::string said;
  int status = platform_run(words, written, late_includes ? &said : nullptr);
  if (status != 0 && late_includes && write_whole(copy, {first_marker, with_include_line_markers(shielded, name)})) {
    std::string again;
    if (platform_run(words, written, &again) != 0) said = again;
  }
  fputs(said.c_str(), stderr);
  if (status != 0) return status;
  WholeFile host;
  if (!read_mapped(written, host)) {
    fprintf(stderr, "can't read %s: %s\n", written.c_str(), strerror(errno));
    return 1;
  }
  std::string_view host_text = host.view();
  std::vector<HostEdit> edits = host_marker_edits(host_text, copy, platform_file_word(src));
  return write_whole(out, {unshield(host_text, shielded, keep_comments, edits, std::move(shielded.text))}) ? 0 : 1;
}

namespace {

void stop(int sig) {
  platform_end_children();
  platform_abort_cleanup();
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

void stop_with_the_host() {
  for (int sig : platform_stop_signals)
    if (signal(sig, SIG_IGN) != SIG_IGN) signal(sig, stop);
}

int tool_main(int (*body)(int argc, char **argv), int argc, char **argv) {
  if (!platform_open_standard_streams()) return 255;
  try {
    return body(argc, argv);
  } catch (const std::bad_alloc &) {
    // The translator's own report of the same failure.
    fputs("\noperator new : Out of memory\n", stderr);
  }
  platform_abort_cleanup();
  return 255;
}

std::string lower_extension(const std::string &name) {
  size_t slash = name.rfind('/');
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = name.substr(dot + 1);
  for (char &c : ext) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return ext;
}

std::string file_stem(const std::string &name) {
  size_t slash = name.rfind('/');
  std::string stem = slash == std::string::npos ? name : name.substr(slash + 1);
  size_t dot = stem.rfind('.');
  return dot == std::string::npos ? stem : stem.substr(0, dot);
}
