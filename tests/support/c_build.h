// Building generated C as a user's build does, with each C compiler that
// the build found: the flags that cl gives it for generated C and the
// definitions of the translator's compile line, the runtime's headers, and
// the five runtime libraries of the staged installation, in the order of
// the link line, with the maths library.  And the global symbols of those
// libraries and of the C and maths libraries, read from them with nm.
#pragma once

#include <ostream>
#include <string>
#include <vector>

struct CCompiler {
  const char *name;
  const char *path;   // empty when the build found none
  const char *flags;  // what cl gives it for generated C, and the translator's definitions
};

extern const CCompiler c_compilers[2];

bool installed(const CCompiler &cc);
void PrintTo(const CCompiler &cc, std::ostream *out);

// The paths of the runtime libraries of the build (vekcrt's with
// realtime) in the order of the link line.
std::vector<std::string> runtime_library_paths(bool realtime);

// The arguments that compile the C files and link them with the runtime
// of the build (vekcrt's with realtime) into program; extra come before
// the files and before the runtime's headers, so that a directory of
// headers of the program's own (its VeKTGVAL.h) is searched first.
std::vector<std::string> build_args(const CCompiler &cc, bool realtime, const std::vector<std::string> &c_files,
                                    const std::string &program, const std::vector<std::string> &extra = {});
// The same for a compile alone of one C file into an object file.
std::vector<std::string> compile_args(const CCompiler &cc, bool realtime, const std::string &c_file,
                                      const std::string &object);

// Every global symbol that the staged runtime libraries of both builds
// define or call, sorted; empty when nm cannot read them.
const std::vector<std::string> &runtime_library_symbols();

// What the C library and the maths library that the installed C compilers
// link programs with export, read from their dynamic symbol tables with
// nm (each compiler says where they are): the names of their variables
// and of their routines, each sorted; empty when none can be read.
struct LibrarySymbols {
  std::vector<std::string> variables, routines;
};
const LibrarySymbols &c_library_symbols();
