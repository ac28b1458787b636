/*
 * Turns a compiler, a choice of build and file names into argument lists, and reads global names
 * out of libraries with nm. One flag builder feeds both the link and the compile-only arguments,
 * and one path rule gives the link line and the symbol reader the same library files. Each symbol
 * list is made at its first request and kept in a static for the life of the process, so an empty
 * result is kept too and not tried again.
 */
#include "support/c_build.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>

#include "support/driver_support.h"
#include "support/process.h"

namespace fs = std::filesystem;

const CCompiler c_compilers[2] = {{"gcc", VEKT_GCC, VEKT_GCC_STRICT_FLAGS},
                                  {"clang", VEKT_CLANG, VEKT_CLANG_STRICT_FLAGS}};

// The path must point to a string, since its first character is read; an empty one ends the test
// there.
bool installed(const CCompiler &cc) { return *cc.path && fs::exists(cc.path); }

// GoogleTest finds this by argument-dependent lookup and shows the compiler's name in its
// messages.
void PrintTo(const CCompiler &cc, std::ostream *out) { *out << cc.name; }

namespace {

// The runtime's libraries in the order of the link line.
const char *const runtime_libraries[] = {"libvksig", "libvkctr", "libvkgra", "libvkmat", "libVeKT"};

// With realtime, "libvkmat" becomes "/librt/libvkmat.lib" under the staged installation.
std::string library_path(bool realtime, const char *lib) {
  return driver_test::STAGED_INSTALL + (realtime ? "/librt/" : "/lib/") + lib + ".lib";
}

// Accepts "_x1", refuses "", "1x" and "a.b". The casts matter because isalnum is undefined for
// negative char values.
bool is_c_name(const std::string &text) {
  if (text.empty() || isdigit(static_cast<unsigned char>(text[0]))) return false;
  for (char c : text)
    if (!isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

std::vector<std::string> compiler_flags(const CCompiler &cc, bool realtime,
                                        const std::vector<std::string> &extra = {}) {
  std::vector<std::string> args;
  // Splits at white space alone, with no quoting: a flag that holds a blank would arrive as two
  // arguments.
  std::istringstream flags(cc.flags);
  for (std::string flag; flags >> flag;) args.push_back(flag);
  if (realtime) args.push_back("-DVEKT_RT=1");
  args.insert(args.end(), extra.begin(), extra.end());
  args.push_back("-I" VEKT_RUNTIME_INCLUDE);
  return args;
}

}  // namespace

std::vector<std::string> runtime_library_paths(bool realtime) {
  std::vector<std::string> paths;
  for (const char *lib : runtime_libraries) paths.push_back(library_path(realtime, lib));
  return paths;
}

std::vector<std::string> build_args(const CCompiler &cc, bool realtime, const std::vector<std::string> &c_files,
                                    const std::string &program, const std::vector<std::string> &extra) {
  std::vector<std::string> args = compiler_flags(cc, realtime, extra);
  args.insert(args.end(), c_files.begin(), c_files.end());
  // The libraries follow the C files because a linker commonly takes from an archive only the
  // members that earlier inputs still need.
  for (const std::string &lib : runtime_library_paths(realtime)) args.push_back(lib);
  args.insert(args.end(), {"-lm", "-o", program});
  return args;
}

std::vector<std::string> compile_args(const CCompiler &cc, bool realtime, const std::string &c_file,
                                      const std::string &object) {
  std::vector<std::string> args = compiler_flags(cc, realtime);
  args.insert(args.end(), {"-c", c_file, "-o", object});
  return args;
}

const std::vector<std::string> &runtime_library_symbols() {
  static const std::vector<std::string> symbols = [] {
    std::set<std::string> found;
    for (bool realtime : {false, true})
      for (const char *lib : runtime_libraries) {
        // POSIX form: one symbol a line, its name and its type first; the
        // lines of the members end with a colon.
        RunResult r = run(VEKT_NM, {"-g", "-P", library_path(realtime, lib)});
        // One unreadable library empties the whole list, so callers never get a partial one.
        if (r.status != 0) return std::vector<std::string>();
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) {
          std::string name = line.substr(0, line.find(' '));
          // A line without a blank, such as a member's heading, comes back whole from substr and
          // is skipped here.
          if (name == line || !is_c_name(name)) continue;
          found.insert(name);
        }
      }
    return std::vector<std::string>(found.begin(), found.end());
  }();
  return symbols;
}

const LibrarySymbols &c_library_symbols() {
  static const LibrarySymbols symbols = [] {
    std::set<std::string> variables, routines;
    for (const CCompiler &cc : c_compilers) {
      if (!installed(cc)) continue;
      for (const char *lib : {"libc.so.6", "libm.so.6"}) {
        // A compiler that doesn't find the library prints the bare name back, hence the test for a
        // leading '/' below.
        RunResult where = run(cc.path, {std::string("-print-file-name=") + lib});
        std::string path = where.out.substr(0, where.out.find('\n'));
        if (where.status != 0 || path.empty() || path[0] != '/' || !fs::exists(path)) continue;
        // POSIX form: "name[@version] type value size" a line.  Objects
        // are variables, code is routines, the versions (A) are neither.
        RunResult r = run(VEKT_NM, {"-D", "-P", "--defined-only", path});
        if (r.status != 0) continue;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) {
          size_t blank = line.find(' ');
          if (blank == std::string::npos || blank + 1 >= line.size()) continue;
          // "foo@@V1 T 10 8" gives "foo"; without '@' find returns npos and the blank decides.
          std::string name = line.substr(0, std::min(blank, line.find('@')));
          if (!is_c_name(name)) continue;
          char type = line[blank + 1];
          if (strchr("BbDdGgRrSsVvu", type)) variables.insert(name);
          else if (strchr("TtWwi", type)) routines.insert(name);
        }
      }
    }
    return LibrarySymbols{{variables.begin(), variables.end()}, {routines.begin(), routines.end()}};
  }();
  return symbols;
}
