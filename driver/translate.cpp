// The translation phase: the phase options, the initialisation of the
// value classes and the translator core, the start-up files, and the two
// passes over each source, each writing the C file with its prologue.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "builtins/builtins.h"
#include "core/call.h"
#include "core/diag.h"
#include "core/file_decls.h"
#include "core/functab.h"
#include "core/lexer.h"
#include "core/machine.h"
#include "core/parse.h"
#include "core/state.h"
#include "core/sym.h"
#include "core/text.h"
#include "driver/driver.h"
#include "driver/single_pass.h"
#include "objects/memory.h"
#include "objects/objects.h"
#include "platform/platform.h"
#include "statements/statements.h"

int opt_nocpp = 0;
std::string cpp_flags;
std::string cpp_includes;

namespace {

#ifdef VEKT_REALTIME
const char *const INITIAL_CPP_FLAGS = "-DMSVC=12 -DVEKT_RT=1";
#else
const char *const INITIAL_CPP_FLAGS = "-DMSVC=12";
#endif

const char *const DEFAULT_INPUTS_DIR = "c:/Program Files/KESTRA/VeKT-VC/inputs";

// The source being translated, as the command line names it.  Line markers
// may change src_path (the name in messages) during a pass; this one opens
// the source and names its C file.
std::string source_path;

// The text that src_path points at while the driver names the source.
std::string src_path_text;

void set_src_path(const char *path) {
  if (!path) {
    src_path = nullptr;
    return;
  }
  src_path_text = path;
  src_path = src_path_text.data();
}

// ---- phase options ----
struct PhaseOptions {
  std::vector<const char *> sources;
  int nc_value = 0;
  int np_value = 0;
};

struct PhaseRow;
using PhaseEffect = void (*)(PhaseOptions &, const PhaseRow &, const char *arg);

struct PhaseRow {
  ArgMatch match;
  const char *words[3];
  PhaseEffect effect;
  int *flag;
};

// The decimal number after a three-character prefix; 0 when there is none.
int option_number(const char *arg) {
  char *end = nullptr;
  long n = strtol(arg + 3, &end, 10);
  if (end == arg + 3) return 0;
  return n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : static_cast<int>(n);
}

void accept(PhaseOptions &, const PhaseRow &row, const char *) {
  if (row.flag) *row.flag = 1;
}
void set_nc(PhaseOptions &o, const PhaseRow &, const char *arg) { o.nc_value = option_number(arg); }
void set_np(PhaseOptions &o, const PhaseRow &, const char *arg) { o.np_value = option_number(arg); }

// A -D, -U or -VP word that holds a double quote is kept for the
// preprocessing to refuse.
void note_uncarried(const std::string &word) {
  if (uncarried_cpp_word.empty() && word.find('"') != std::string::npos) uncarried_cpp_word = word;
}

void add_include(PhaseOptions &, const PhaseRow &, const char *arg) {
  std::string option = std::string("-I") + (arg + 3);
  note_uncarried(option);
  if (!cpp_includes.empty()) cpp_includes += ' ';
  cpp_includes += quote_word(option);
}

void add_cpp_define(PhaseOptions &, const PhaseRow &, const char *arg) {
  note_uncarried(arg);
  cpp_flags += " " + quote_word(arg);
}

void add_phase_source(PhaseOptions &o, const PhaseRow &, const char *arg) { o.sources.push_back(arg); }

const PhaseRow phase_table[] = {
    {ArgMatch::Exact, {"-novp"}, accept, nullptr},
    {ArgMatch::Exact, {"-nocpp"}, accept, &opt_nocpp},
    {ArgMatch::Exact, {"-no_default_lib"}, accept, &opt_no_default_lib},
    {ArgMatch::Exact, {"-no_default_include"}, accept, &opt_no_default_include},
    {ArgMatch::Prefix, {"-Nc"}, set_nc, nullptr},
    {ArgMatch::Prefix, {"-Np"}, set_np, nullptr},
    {ArgMatch::Prefix, {"-VP"}, add_include, nullptr},
    {ArgMatch::Prefix, {"-D", "-U"}, add_cpp_define, nullptr},
    {ArgMatch::Any, {}, add_phase_source, nullptr},
};

// ---- the prologue of a generated C file ----
const char *const system_prelude[] = {
    "#include <vektconf.h>\n\n", "#include <stdio.h>\n\n", "#ifndef SUNOS40\n", "#include <stdlib.h>\n", "#endif\n\n",
    "#ifndef HAVE_NO_UNISTD_H\n", "#include <unistd.h>\n", "#endif\n\n",
    "#ifndef HAVE_NO_SIGNAL\n", "#include <signal.h>\n", "#ifdef _ANSI_SOURCE\n", "typedef\tvoid (*signal_type)(int);\n",
    "#else\n", "typedef void (*signal_type)();\n", "#endif\n", "#ifdef NEWS_OS_421\n", "#undef SIG_DFL\n",
    "#undef SIG_IGN\n", "#endif\n\n", "#ifndef SIG_DFL\n", "#define SIG_DFL (signal_type)0\n", "#endif\n",
    "#ifndef SIG_IGN\n", "#define SIG_IGN (signal_type)1\n", "#endif\n", "#ifndef SIG_ERR\n",
    "#define SIG_ERR (signal_type)-1\n", "#endif\n", "#endif\n\n",
    "#ifdef HAVE_STDARG\n", "#include <stdarg.h>\n", "#else\n", "#include <varargs.h>\n", "#endif\n\n",
    "#ifdef __DJGPP__\n", "#include <sys/exceptn.h>\n", "#endif\n\n",
    "#include <matrix.h>\n", "#ifdef VKSTR\n", "#include <vkstring.h>\n", "#endif\n", "#ifdef POLY\n",
    "#ifdef HAVE_SHORT_FILENAME\n", "#include <poly.h>\n", "#else\n", "#include <polynomial.h>\n", "#endif\n",
    "#endif\n", "\n", "#ifdef RAT\n", "#include <rational.h>\n", "#endif\n", "\n", "#ifdef LST\n",
    "#include <list.h>\n", "#endif\n", "\n", "#include <datafile.h>\n", "#include <vkstype.h>\n",
    "#include <vkSymbol.h>\n\n",
    "#ifdef VEKT_RT\n", "#include <realtime.h>\n", "#ifdef __DJGPP__\n", "#include <pc.h>\n", "#endif\n",
    "#ifdef LINUX\n", "#include <sys/io.h>\n", "#endif\n", "#if MSVC || BCC\n", "#include <conio.h>\n", "#endif\n",
    "#endif\n", "\n",
    "#ifndef max\n", "#define max(a,b)\t((a) > (b) ? (a) : (b))\n", "#endif\n", "#ifndef min\n",
    "#define min(a,b)\t((a) < (b) ? (a) : (b))\n", "#endif\n",
};

void write_prologue(FILE *out, const std::string &source) {
  fprintf(out, "/*\n *  Generated by vekc (%s); ", translator_version_text());
  log_time_stamp(out);
  fputs(" */\n\n", out);
  if (source == "VeKTRC.vp" || source == "VEKTRC.VP") {
    for (const char *line : system_prelude) fputs(line, out);
  } else if (global_file) {
    fputs("#ifndef VEKTMAIN", out);
  } else {
    fputs("#include <VeKTRC.h>\n", out);
  }
  fputs("\n", out);
}

// The end of a file: the set-up of the global objects that no main() of
// its own sets up.  The global-variable file always closes the conditional
// that its prologue opened: its VeKTGVAL procedure does, else the end of
// the file, with the half that main() takes; its set-up belongs to the
// declarations, which the first inclusion takes.
void write_epilogue(FILE *out) {
  std::string setup = global_setup_routine();
  if (global_file && !global_file_closed) setup += std::string("#else\n") + GLOBALS_SETUP_CALL + "#endif\n";
  else if (global_file && !setup.empty()) setup = "#ifndef VEKTMAIN" + setup + "#endif\n";
  fputs(setup.c_str(), out);
}

// ---- the files this run writes ----
// A C file that this run put in place, removed after the build or when
// the run fails: only while its name still holds it.
struct MadeFile {
  std::string path;
  FileId id;
};
std::vector<MadeFile> generated_files;

// The C file a pass writes: a file of its own beside the C file's name
// (which it replaces only at the end of a second pass that ended well),
// removed if the run ends while it is half-written.
struct PassOutput {
  std::string path;  // the C file's name
  std::string temp;
  FileId id;
  int abort_slot = -1;
  FILE *file = nullptr;
};

// What the C file's name holds must be this user's to replace: nothing,
// or a file of theirs that they may write.  A link, a read-only file,
// another user's file, a directory or a device fails the source and stays.
bool open_output(PassOutput &out, const std::string &path) {
  out.path = path;
  StopSignalsHeld held;
  if (platform_may_replace(path.c_str()) &&
      (out.file = platform_create_temporary(path + ".", out.temp, &out.id)) != nullptr) {
    out.abort_slot = platform_remove_on_abort(out.temp);
    return true;
  }
  fprintf(stderr, "Can't open destfile for writing: %s\n", path.c_str());
  return false;
}

// Closes the pass's file and puts it in place when kept; -1 when it
// cannot be.  The file of a pass that ended well must hold all of its
// text: a write that failed (a full disk) fails the pass, and no file cut
// short ever takes the C file's name.
int close_output(PassOutput &out, bool complete, bool keep) {
  int error = platform_close_file(out.file);
  int result = 0;
  if (complete && error) {
    fprintf(stderr, "Can't write %s: %s\n", out.path.c_str(), strerror(error));
    result = -1;
  } else if (keep) {
    if (platform_rename(out.temp.c_str(), out.path.c_str())) generated_files.push_back({out.path, out.id});
    else {
      fprintf(stderr, "Can't open destfile for writing: %s\n", out.path.c_str());
      result = -1;
    }
  }
  platform_remove_made(out.temp.c_str(), out.id);
  platform_forget_on_abort(out.abort_slot);
  return result;
}

// The copy of a source that is no regular file, for the passes over it.
SourceCopy source_copy;

// The file of a first pass that stands for its second pass (file null:
// none), and the end of that second pass: its message under -v, and the
// file put in place.
PassOutput repeated;

// The check build's second pass, which single_pass_finish left out, writes
// into a scratch file of its own and keeps its C text here (null: a pass
// writes the C file).
struct ScratchPass {
  std::string c;
  bool unwritten = false;  // its file could not be opened or written (a full disk)
};
ScratchPass *scratch = nullptr;
#if VEKT_CHECK_SINGLE_PASS
constexpr bool check_single_pass = true;
#else
constexpr bool check_single_pass = false;
#endif

// The preprocessing of a source's second pass, started beside its first
// pass so that it runs while the first pass translates, and waited for at
// the end of that pass, so that the single pass may stand for the second
// when the copy holds what the first pass read.  It is shown, and its copy
// taken, in the second pass's turn (or that of the end that stands for
// it): after the first pass and its messages.  made is false once it is
// taken, and between sources, which also drop a preprocessing still ahead
// (that of a first pass that failed, which shows nothing of it).
struct SecondCopy {
  Preprocessing ahead;
  bool made = false;
};
SecondCopy second_copy;

// The second pass's preprocessing in its turn, shown as that pass shows
// it; the copy, when one was made, is now the caller's.  The check
// build's repetition of a left-out second pass (scratch) only reads the
// copy, which the end that stands for that pass takes.
Preprocessed take_second_copy(RunFile &copy) {
  if (scratch) {
    copy = second_copy.ahead.copy;
    return Preprocessed::Copy;
  }
  Preprocessed got = finish_preprocessing(second_copy.ahead, copy);
  second_copy = SecondCopy();
  return got;
}

// Whether two files hold the same bytes from where they stand: each read
// fills its block but at the end.
bool same_bytes(FILE *a, FILE *b) {
  static char x[64 * 1024], y[64 * 1024];
  for (;;) {
    size_t n = fread(x, 1, sizeof x, a);
    if (fread(y, 1, sizeof y, b) != n || memcmp(x, y, n) != 0) return false;
    if (n < sizeof x) return !ferror(a) && !ferror(b);
  }
}

// Once a first pass has opened the preprocessed copy that it reads
// (first): the copy's name goes (the pass reads on in the open file), and
// the preprocessing of the second pass starts, as that pass would run it,
// into a copy named as the first.
void start_second_preprocessing(RunFile &first, const std::string &text_path) {
  discard_run_file(first, false);
  translation_pass = 2;
  start_preprocessing(second_copy.ahead, source_path.c_str(), text_path);
  translation_pass = 1;
  second_copy.made = true;
}

// At the end of a first pass that read a preprocessed copy (in): the
// preprocessing of its second pass ends, showing nothing yet; true when
// the new copy holds what the first pass read.
bool second_copy_alike(FILE *in) {
  if (!wait_preprocessing(second_copy.ahead)) return false;
  const RunFile &copy = second_copy.ahead.copy;
  FILE *again = platform_fopen_made(copy.path.c_str(), copy.id);
  bool alike = again && fseek(in, 0, SEEK_SET) == 0 && same_bytes(in, again);
  if (again) fclose(again);
  return alike;
}

// What a pass has written into its file so far.
std::string file_text(PassOutput &out) {
  fflush(out.file);
  std::string text;
  if (FILE *in = platform_fopen_made(out.temp.c_str(), out.id)) {
    char block[65536];
    for (size_t n; (n = fread(block, 1, sizeof block, in)) > 0;) text.append(block, n);
    fclose(in);
  }
  return text;
}

// Runs the second pass that the single pass left out, as the check build
// does, and compares what it leaves with what the single pass made; -1
// when the source fails.  A file of either pass that cannot be written (a
// full disk) leaves nothing to compare: the source fails as at any write
// that fails, with its message, and no file of its passes stays.
int check_left_out_pass() {
  if (fflush(repeated.file) != 0 || ferror(repeated.file)) return 0;  // finish_repeated_pass says so
  ScratchPass second;
  long messages = messages_printed;
  scratch = &second;
  int status = translate_file();
  scratch = nullptr;
  if (second.unwritten) {
    close_output(repeated, false, false);
    repeated = PassOutput{};
    return -1;
  }
  single_pass_check(status, file_text(repeated), second.c, messages_printed - messages);
  return 0;
}

int finish_repeated_pass() {
  RunFile copy;
  if (second_copy.made) take_second_copy(copy);
  if (vekt_verbose) fprintf(stderr, "vekc is generating %s.\n", repeated.path.c_str());
  PassOutput out = repeated;
  repeated = PassOutput{};
  int result = close_output(out, true, true);
  discard_run_file(copy, vekt_verbose);
  return result;
}

// Reads one start-up file with its C text discarded, so that its
// declarations hold for every source.  Its outcome is not examined; a
// preprocessor that fails on it has said so, and the file is not read.
// Only a regular file is read, and it cannot be opened otherwise: a FIFO
// would keep the run waiting for a writer, and a device might never end.
void read_startup_file(const std::string &path, const char *found_message, const char *open_failure) {
  if (path.empty()) return;
  set_src_path(path.c_str());
  if (vekt_verbose) fprintf(stderr, found_message, path.c_str());
  RunFile copy;
  FILE *in = nullptr;
  bool regular = false;
  if (platform_data_file(path.c_str(), &regular) && regular) {
    Preprocessed got = Preprocessed::None;
    if (!opt_nocpp) {
      translation_pass = 2;
      got = preprocess_source(path.c_str(), copy);
      translation_pass = 1;
      if (got == Preprocessed::Failed) return;
      if (got == Preprocessed::None) opt_nocpp = 1;
    }
    in = got == Preprocessed::Copy ? platform_fopen_made(copy.path.c_str(), copy.id)
                                   : platform_fopen_regular(path.c_str());
  }
  const std::string &input = copy.path.empty() ? path : copy.path;
  FILE *null_out = nullptr;
  if (!in) {
    fprintf(stderr, open_failure, input.c_str());
  } else {
    null_out = platform_null_output();
    if (!null_out) fputs("Can't open NUL\n", stderr);
    out_file = null_out ? null_out : stderr;
    src_file = in;
    line_no = 2;
    parse_loop();
    fclose(in);
    src_file = nullptr;
  }
  discard_run_file(copy, vekt_verbose);
  if (null_out) fclose(null_out);
  out_file = nullptr;
  FuncTableSourceDone();
  file_decls_file_done();
  unchecked_calls_file_done(false);
}

// One pass over the standard input: C text to the standard output, no
// prologue.  A write of it that fails (a full disk, a file-size limit, a
// pipe that nobody reads) fails the pass, and the message says why the
// first failed write did.
int translate_standard_input() {
  set_src_path(nullptr);
  platform_keep_standard_output_failure();
  src_file = stdin;
  out_file = stdout;
  int result = parse_loop();
  if (result == 0) write_epilogue(stdout);
  int error = platform_standard_output_failure();
  if (error) {
    fprintf(stderr, "Can't write the standard output: %s\n", strerror(error));
    result = -1;
  }
  src_file = nullptr;
  out_file = nullptr;
  return result;
}

}  // namespace

void translator_init(int nc_value, int np_value) {
  text_buffers_alloc(nc_value);
  if (vekt_verbose) fputs("Interpreter Initialization ...\n", stderr);
  CompInit();
  MatInit();
  vkStringInit();
  PolyInit();
  RatInit();
  ListInit();
  if (vekt_verbose) fputs("Compiler Initialization ...\n", stderr);
  prog_alloc(np_value);
  SymTableInit(builtin_table);
  lexer_reset();  // the string input starts empty
  FuncTableInit();
}

int translate_file() {
  line_no = 2;
  lexer.fresh.stmt_counter = 1;
  // Each pass initialises only the globals it declares itself: what an
  // earlier pass or source left (a file without main) must not reach
  // this file's main() or its set-up.
  global_init_text.clear();
  global_setup_text.clear();
  if (source_path == "-") return translate_standard_input();
  if (source_path.find('.') == std::string::npos) {
    source_path += ".vp";
    set_src_path(source_path.c_str());
  }
  // A directory or a device is no source; a pipe is read once, into a
  // copy that both passes read.
  bool regular = false;
  if (!platform_readable(source_path.c_str()) || !platform_data_file(source_path.c_str(), &regular)) {
    fprintf(stderr, "Can't open srcfile for reading: %s\n", source_path.c_str());
    return -1;
  }
  if (!regular && source_copy.file.path.empty() && !copy_source(source_path.c_str(), source_copy)) return -1;
  const RunFile &text = source_copy.file;

  RunFile copy;
  FILE *in = nullptr;
  bool shown = vekt_verbose && translation_pass == 2 && !scratch;
  bool preprocessed = false;
  if (!opt_nocpp) {
    Preprocessed got = translation_pass == 2 && second_copy.made
                           ? take_second_copy(copy)
                           : preprocess_source(source_path.c_str(), copy, text.path);
    if (got == Preprocessed::Failed) return -1;
    if (got == Preprocessed::None) {
      opt_nocpp = 1;
    } else if (!(in = platform_fopen_made(copy.path.c_str(), copy.id))) {
      fprintf(stderr, "Can't open vpifile for reading: %s\n", copy.path.c_str());
      discard_run_file(copy, false);
      return -1;
    } else {
      preprocessed = true;
    }
  }
  if (!in && !text.path.empty()) {
    // Read as the source itself: behind the line marker that was for the
    // preprocessor.
    if ((in = platform_fopen_made(text.path.c_str(), text.id))) fseek(in, source_copy.text_at, SEEK_SET);
  } else if (!in) {
    in = platform_fopen(source_path.c_str(), "r");
  }
  if (!in) {
    fprintf(stderr, "Can't open srcfile for reading: %s\n", source_path.c_str());
    return -1;
  }

  global_file = source_path == "VeKTGVAL.vp" || source_path == "VEKTGVAL.VP";
  global_file_closed = 0;
  PassOutput out;
  int result = -1;
  if (open_output(out, replace_extension(source_path.c_str(), "c"))) {
    if (shown) fprintf(stderr, "vekc is generating %s.\n", out.path.c_str());
    if (preprocessed && translation_pass == 1) start_second_preprocessing(copy, text.path);
    write_prologue(out.file, source_path);
    src_file = in;
    out_file = out.file;
    result = parse_loop();
    if (result == 0) write_epilogue(out.file);
    out_file = nullptr;
    // A first pass that the second would only repeat has written the
    // second's file, which is put in place where the second pass would end.
    // Through the preprocessor, the second would repeat it only on a copy
    // that holds the same text.  A file that the first pass could not
    // write in full (a full disk) fails that pass, as it always did.
    bool left_out = false;
    if (result == 0 && translation_pass == 1) {
      bool written = fflush(out.file) == 0 && !ferror(out.file);
      if (written && (!preprocessed || second_copy_alike(in))) left_out = single_pass_finish();
      else single_pass_cancel();
    }
    if (left_out) repeated = out;
    else if (scratch) {
      scratch->c = file_text(out);
      if (close_output(out, result == 0, false) != 0) {
        scratch->unwritten = true;
        result = -1;
      }
    } else if (close_output(out, result == 0, result == 0 && translation_pass == 2) != 0) result = -1;
  } else if (scratch) {
    scratch->unwritten = true;
  }
  global_file = 0;
  fclose(in);
  src_file = nullptr;
  if (!scratch || !second_copy.made) discard_run_file(copy, shown);
  return result;
}

void remove_generated_files() {
  for (const MadeFile &f : generated_files) {
    if (vekt_verbose) fprintf(stderr, "vekc is removing %s.\n", f.path.c_str());
    platform_remove_made(f.path.c_str(), f.id);
  }
  generated_files.clear();
}

int translate_files(int argc, char **argv) {
  cpp_flags = INITIAL_CPP_FLAGS;
  cpp_includes.clear();
  PhaseOptions options;
  for (int i = 1; i < argc; ++i)
    for (const PhaseRow &row : phase_table)
      if (arg_matches(row.match, row.words, argv[i])) {
        row.effect(options, row, argv[i]);
        break;
      }
  if (options.sources.empty()) options.sources.push_back("-");

  install_signal_handlers();
  translator_init(options.nc_value, options.np_value);
  if (argc == 1) print_banner();

  read_startup_file(system_rc_path(), "System startup file %s was found.\n", "Can't open file for reading: %s\n");
  read_startup_file(user_rc_path(), "User startup file %s was found.\n", "Can't open user startup file: %s\n");

  int failures = 0;
  for (const char *source : options.sources) {
    int failures_before = failures;
    source_path = source;
    set_src_path(source);
    translation_pass = 1;
    // A second pass that would only repeat the first is left out; the
    // first then writes the C file as the second would.
    bool watched = source_path != "-";
    if (watched) single_pass_begin();
    if (translate_file() != 0) {
      single_pass_cancel();
      ++failures;
    } else {
      if (!main_defined && !global_init_text.empty())
        print_error("Global variables are defined in the file without main()", nullptr);
      // The second pass reads the source that the command line names,
      // whatever the line markers of the first pass said.  An error that
      // only it finds fails the source as well.
      if (source_path != "-") {
        set_src_path(source_path.c_str());
        translation_pass = 2;
        main_defined = 0;
        if (repeated.file) {
          if ((check_single_pass && check_left_out_pass() != 0) || finish_repeated_pass() != 0) ++failures;
        } else if (translate_file() != 0) {
          ++failures;
        }
      }
    }
    main_defined = 0;
    FuncTableSourceDone();
    file_decls_file_done();
    unchecked_calls_file_done(failures == failures_before);
    set_src_path(nullptr);
    discard_run_file(source_copy.file, false);
    drop_preprocessing(second_copy.ahead);
    second_copy = SecondCopy();
  }
  return -failures;
}

// ---- the search for the start-up files ----

std::string system_rc_path() { return find_input_file("VeKTRC.vp"); }

std::string user_rc_path() {
  if (platform_readable("_vektrc")) return "_vektrc";
  if (const char *home = env_value("HOME")) {
    std::string path = std::string(home) + "/_vektrc";
    to_backslashes(path);
    if (platform_readable(path.c_str())) return path;
  }
  return "";
}

std::string join_input_path(const std::string &dir, const std::string &sub, const std::string &name) {
  std::string path = dir;
  if (!sub.empty()) path += "/" + sub;
  if (!name.empty()) path += "/" + name;
  to_backslashes(path);
  return path;
}

std::string find_input_file(const char *name) {
  std::string look = strchr(name, '.') ? name : std::string(name) + ".vp";
  to_backslashes(look);
  if (platform_readable(look.c_str())) return look;
  if (name[0] == '/' && !strchr(name, ':')) return "";

  std::vector<std::string> dirs;
  if (const char *inputs = env_value("VEKTINPUTS")) {
    std::string list = inputs;
    for (size_t start = 0;;) {
      size_t end = list.find(';', start);
      dirs.push_back(list.substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  dirs.push_back(DEFAULT_INPUTS_DIR);
  const char *sub = is_japanese_locale() ? "ja" : nullptr;
  for (const std::string &dir : dirs) {
    if (sub) {
      std::string path = join_input_path(dir, sub, look);
      if (platform_readable(path.c_str())) return path;
    }
    std::string path = join_input_path(dir, "", look);
    if (platform_readable(path.c_str())) return path;
  }
  return "";
}

bool is_japanese_locale() {
  char buffer[256];
  const char *lang = env_value("LANG");
  if (!lang) {
    if (!read_install_registry(buffer, sizeof buffer, "LANG")) return false;
    lang = buffer;
  }
  return strcmp(lang, "ja") == 0 || strcmp(lang, "japanese") == 0 || strncmp(lang, "ja_JP", 5) == 0;
}
