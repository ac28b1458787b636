// Shared parts of the tool stand-ins.
#include "toolchain/host_tools.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/platform.h"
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

std::string host_source(const std::string &src, Scratch &scratch, std::vector<std::string> &words) {
  size_t slash = src.rfind('/');
  std::string word = platform_file_word(src);
  if (src[slash == std::string::npos ? 0 : slash + 1] != '@') return word;
  std::ifstream in(src, std::ios::binary);
  std::string copy = in ? scratch.file("source" + src.substr(src.rfind('.') == std::string::npos ? src.size() : src.rfind('.'))) : "";
  if (copy.empty()) return word;  // the compiler says why it cannot read it
  std::string escaped;
  for (char c : word) {
    if (c == '"' || c == '\\') escaped += '\\';
    escaped += c;
  }
  std::ofstream out(copy, std::ios::binary);
  out << "# 1 \"" << escaped << "\"\n" << in.rdbuf();
  words.insert(words.end(), {"-iquote", slash == std::string::npos ? "." : platform_file_word(src.substr(0, slash))});
  return copy;
}

int host_preprocess(const std::vector<std::string> &options, bool keep_comments, const std::string &src,
                    const std::string &out) {
  std::vector<std::string> words = {HOST_CC, "-E", "-traditional-cpp", "-undef", "-nostdinc", "-x", "c"};
  if (keep_comments) words.push_back("-C");
  words.insert(words.end(), options.begin(), options.end());
  Scratch scratch(out.empty() ? "." : out);
  std::string source = host_source(src, scratch, words);
  words.push_back(source);
  return platform_run(words, out);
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
