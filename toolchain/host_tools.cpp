// Shared parts of the tool stand-ins.
#include "toolchain/host_tools.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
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
  if (!dir.empty()) rmdir(dir.c_str());
  for (int slot : slots) platform_forget_on_abort(slot);
}

std::string Scratch::file(const std::string &name) {
  if (dir.empty()) {
    size_t slash = beside.rfind('/');
    std::string made = (slash == std::string::npos ? "" : beside.substr(0, slash + 1)) + ".cl-XXXXXX";
    if (!mkdtemp(made.data())) {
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

// The name of a file as a line marker writes it.
std::string marker_name(const std::string &word) {
  std::string escaped;
  for (char c : word) {
    if (c == '"' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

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

bool read_whole(const std::string &path, std::string &text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return !in.bad();
}

}  // namespace

bool write_whole(const std::string &path, const std::string &text) {
  FILE *f = path.empty() ? stdout : nullptr;
  if (!f) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0666);
    f = fd < 0 ? nullptr : fdopen(fd, "w");
    if (!f && fd >= 0) close(fd);
  }
  bool ok = f && fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = (f == stdout ? fflush(f) == 0 : f && fclose(f) == 0) && ok;
  if (!ok) fprintf(stderr, "can't write %s: %s\n", path.empty() ? "the standard output" : path.c_str(), strerror(errno));
  return ok;
}

std::string host_source(const std::string &src, Scratch &scratch, std::vector<std::string> &words) {
  size_t slash = src.rfind('/');
  std::string word = platform_file_word(src);
  if (src[slash == std::string::npos ? 0 : slash + 1] != '@') return word;
  std::ifstream in(src, std::ios::binary);
  std::string copy = in ? scratch.file(copy_name(src)) : "";
  if (copy.empty()) return word;  // the compiler says why it cannot read it
  std::ofstream out(copy, std::ios::binary);
  out << "# 1 \"" << marker_name(word) << "\"\n" << in.rdbuf();
  words.insert(words.end(), {"-iquote", source_dir_word(src)});
  return copy;
}

int host_preprocess(const std::vector<std::string> &options, bool keep_comments, const std::string &src,
                    const std::string &out) {
  std::vector<std::string> words = {HOST_CC, "-E", "-traditional-cpp", "-undef", "-nostdinc", "-x", "c"};
  if (keep_comments) words.push_back("-C");
  words.insert(words.end(), options.begin(), options.end());
  Scratch scratch(out.empty() ? "." : out);
  std::string text;
  Shielded shielded;
  if (read_whole(src, text)) shielded = shield_source(text);
  if (!shielded.mark) {
    // Unreadable (the host says why) or past shielding: as it stands.
    words.push_back(host_source(src, scratch, words));
    return platform_run(words, out);
  }

  // The copy begins with a line marker that names the source, so that the
  // host's messages and markers name it as if it had read it itself.
  std::string name = marker_name(platform_file_word(src));
  std::string copy = scratch.file(copy_name(src));
  std::string written = scratch.file("host.i");
  if (copy.empty() || written.empty() || !write_whole(copy, "# 1 \"" + name + "\"\n" + shielded.text)) return 1;
  words.insert(words.end(), {"-iquote", source_dir_word(src), copy});

  // A host that reports a missing #include a line late is asked once more,
  // with line markers that put its report on the directive's own line.
  bool late_includes = VEKT_HOST_INCLUDE_LINE_LATE &&
                       std::any_of(shielded.directives.begin(), shielded.directives.end(),
                                   [](const ShieldDirective &d) { return d.include; });
  std::string said;
  int status = platform_run(words, written, late_includes ? &said : nullptr);
  if (status != 0 && late_includes &&
      write_whole(copy, "# 1 \"" + name + "\"\n" + with_include_line_markers(shielded, name))) {
    std::string again;
    if (platform_run(words, written, &again) != 0) said = again;
  }
  fputs(said.c_str(), stderr);
  if (status != 0) return status;
  std::string host_text;
  if (!read_whole(written, host_text)) {
    fprintf(stderr, "can't read %s: %s\n", written.c_str(), strerror(errno));
    return 1;
  }
  return write_whole(out, unshield(host_text, shielded, keep_comments)) ? 0 : 1;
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
