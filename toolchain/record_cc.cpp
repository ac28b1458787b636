// A compiler for tests: records how it was called instead of compiling.
// Appends to the file named by RECORD_CC_LOG one "arg: " line per
// argument, one "rsp: " line with the content of each "@file", and one
// "env: NAME=value" line for each variable the driver sets up.  With
// RECORD_CC_PIDFILE it adds a line with its process id there and then
// sleeps RECORD_CC_SLEEP seconds (a list "0,30" gives each call its own, in
// turn, by the lines already in the file; the last stands for the calls
// after), and then writes the file RECORD_CC_TOUCH when that is set (as a
// compiler writes its program at the end).  With
// RECORD_CC_OUTPUT, a file of texts each ended by a line "%%", it writes
// the first of them to its standard output and leaves the others in the
// file for the next call (as a preprocessor writes its text).  It ends
// with the status RECORD_CC_STATUS.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char **argv) {
  const char *log_path = getenv("RECORD_CC_LOG");
  if (log_path) {
    std::ofstream log(log_path, std::ios::app);
    for (int i = 1; i < argc; ++i) {
      log << "arg: " << argv[i] << "\n";
      if (argv[i][0] == '@') {
        std::ifstream rsp(argv[i] + 1);
        std::ostringstream text;
        text << rsp.rdbuf();
        log << "rsp: " << text.str() << "\n";
      }
    }
    for (const char *name : {"VEKTDIR", "VEKTINPUTS", "MSVCDir", "MSDevDir", "INCLUDE", "LIB", "PATH"})
      if (const char *value = getenv(name)) log << "env: " << name << "=" << value << "\n";
  }
  if (const char *pid_file = getenv("RECORD_CC_PIDFILE")) {
    std::ostringstream read;
    read << std::ifstream(pid_file).rdbuf();
    std::string earlier = read.str();
    size_t call = static_cast<size_t>(std::count(earlier.begin(), earlier.end(), '\n'));
    std::ofstream(pid_file, std::ios::app) << getpid() << "\n";
    std::istringstream list(getenv("RECORD_CC_SLEEP") ? getenv("RECORD_CC_SLEEP") : "0");
    std::string seconds;
    for (size_t k = 0; k <= call && std::getline(list, seconds, ',');) ++k;
    sleep(static_cast<unsigned>(atoi(seconds.c_str())));
  }
  if (const char *touch = getenv("RECORD_CC_TOUCH")) std::ofstream(touch) << "written\n";
  if (const char *output = getenv("RECORD_CC_OUTPUT")) {
    std::ostringstream all;
    all << std::ifstream(output).rdbuf();
    std::string texts = all.str();
    size_t end = texts.find("%%\n");
    end = end == std::string::npos ? texts.size() : end;
    fwrite(texts.data(), 1, end, stdout);
    std::ofstream(output) << texts.substr(std::min(texts.size(), end + 3));
  }
  const char *status = getenv("RECORD_CC_STATUS");
  return status ? atoi(status) : 0;
}
