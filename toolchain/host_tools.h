// What the stand-ins of the outside tools share: their option tables, the
// response files they read, and the host C compiler and preprocessor they
// drive.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// The host C compiler, fixed when the tools are built, so that no search
// path decides which compiler runs.
extern const char *const HOST_CC;

// One option a tool knows.  A prefix option carries its value in the same
// word ("-DX=1") or, when nothing follows the prefix, in the next word.
struct ToolOption {
  const char *name;
  bool prefix;
  int action;        // the tool's own code for what the option does
  const char *host;  // the host compiler's flag, where one stands for it
};

// The row that a word is, with its value (for a prefix option); null for
// a word that is no known option.  *next is the index of the next word.
const ToolOption *match_tool_option(const ToolOption *table, const std::vector<std::string> &words, size_t *next,
                                    std::string &value);

// The words of the tool's command line, with each "@file" replaced by the
// words of that response file and every backslash turned into '/'.
// False when a response file cannot be read.
bool expand_arguments(int argc, char **argv, std::vector<std::string> &words);

// A private directory beside a target (made when its first file is asked
// for), for the files a tool writes on its way; what is in it goes when
// the tool ends, however it ends (killed, by the translator that ran it,
// which finds it entered in its list).
struct Scratch {
  std::string beside;  // the target
  std::string dir;     // "" until it is made
  std::string entry;   // its entry in the translator's list, "" for none
  std::vector<int> slots;
  std::vector<std::string> files;

  explicit Scratch(const std::string &target) : beside(target) {}
  ~Scratch();
  Scratch(const Scratch &) = delete;
  Scratch &operator=(const Scratch &) = delete;
  // The path of a file in it; "" (reported) when it cannot be made.
  std::string file(const std::string &name);
};

// The name under which the host compiler is to read a source.  Both host
// compilers hand the source's file name to their compiler pass as an
// option's value, where a name that begins with '@' would be read as a
// response file: such a source is read from a copy in the scratch
// directory whose line marker keeps the real name in every message, with
// the real directory searched for its quoted includes (added to words);
// "" (reported) when that copy cannot be written in full.
std::string host_source(const std::string &src, Scratch &scratch, std::vector<std::string> &words);

// Preprocesses src into out (the standard output when out is empty) with
// no predefined macros and no system headers, in the traditional mode that
// leaves the language's transpose quote alone, with line markers.  The
// host reads a shielded copy of src (toolchain/shield.h), so that it
// takes the source's comments and strings where the translator does, and
// what it writes ends as src does: with a line end only when src has one.
int host_preprocess(const std::vector<std::string> &options, bool keep_comments, const std::string &src,
                    const std::string &out);

// Writes the pieces of a text one after the other to path (the standard
// output when path is empty), through no link; false, reported, when it
// cannot be written in full.
bool write_whole(const std::string &path, std::initializer_list<std::string_view> pieces);

// From now on an interrupt, a termination request, a hang-up or a closed
// pipe ends the tool after the host compiler (which has the request too),
// and what the tool was writing goes, its scratch files too.
void stop_with_the_host();

// Runs the body of a tool's main, its standard streams open first (a
// closed one on the null device; 255 when that cannot be opened).  Memory
// that the C++ library cannot give ends the tool as it ends the
// translator: its report of "Out of memory", the status 255, and nothing
// left of what the tool was writing (its scratch files go as the body is
// left).
int tool_main(int (*body)(int argc, char **argv), int argc, char **argv);

// The extension of a file name, in lower case; "" when it has none.
std::string lower_extension(const std::string &name);
// The file name without directory and extension.
std::string file_stem(const std::string &name);
