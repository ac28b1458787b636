// The installation's own C preprocessor: "cpp [options] source [output]",
// on the host preprocessor.  Without an output file it writes to the
// standard output.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "toolchain/host_tools.h"

namespace {

enum CppAction { IGNORE, KEEP_COMMENTS, DEFINE, INCLUDE };

const ToolOption cpp_options[] = {
    {"-traditional", false, IGNORE, nullptr},  // the host preprocessor always runs so
    {"-C", false, KEEP_COMMENTS, nullptr},
    {"-D", true, DEFINE, nullptr},
    {"-U", true, DEFINE, nullptr},
    {"-I", true, INCLUDE, nullptr},
    {nullptr, false, 0, nullptr},
};

// A write past a file-size limit fails, here and in the host
// preprocessor, and is reported.
int cpp_main(int argc, char **argv) {
  platform_fail_writes_past_limit();
  stop_with_the_host();
  std::vector<std::string> words, options, files;
  if (!expand_arguments(argc, argv, words)) return 2;
  bool keep_comments = false;
  for (size_t i = 0; i < words.size();) {
    std::string value;
    const std::string &word = words[i];
    const ToolOption *opt = match_tool_option(cpp_options, words, &i, value);
    if (!opt) {
      if (word[0] == '-' && word.size() > 1) fprintf(stderr, "cpp: ignoring unknown option '%s'\n", word.c_str());
      else files.push_back(platform_native_path(word));
    } else if (opt->action == KEEP_COMMENTS) {
      keep_comments = true;
    } else if (opt->action == DEFINE) {
      options.push_back(opt->name + value);
    } else if (opt->action == INCLUDE) {
      options.push_back("-I" + platform_native_path(value));
    }
  }
  if (files.empty() || files.size() > 2) {
    fputs("usage: cpp [options] source [output]\n", stderr);
    return 2;
  }
  return host_preprocess(options, keep_comments, files[0], files.size() == 2 ? files[1] : "") == 0 ? 0 : 2;
}

}  // namespace

int main(int argc, char **argv) { return tool_main(cpp_main, argc, argv); }
