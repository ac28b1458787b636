// Global state of the translation in progress: the current source and
// pass, the parse-time flags, the generation state of the function being
// written, and the code generators' text buffers.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

struct Sym;

// ---- the current source and pass ----
extern char *src_path;        // name for messages; null for the standard input
extern FILE *src_file;        // the lexer's input
extern int translation_pass;  // 0 before the first source, then 1 or 2
extern int line_no;           // current line number plus one
extern int vekt_withlog_flag; // -withlog
extern int vekt_verbose;      // -v
extern int opt_checkblock;    // -checkblock, read by the grammar (set by the driver)
extern int opt_checkpoly;     // -checkpoly, read by the class conversions (set by the driver)

// ---- parse-time flags ----
extern int in_func_def;   // from Func to the end of that definition
extern int in_arg_decls;  // between a definition's ")" and its body
extern Sym *cur_func;     // the function being declared or written

// ---- generation state of the function being written ----
extern int uses_string, uses_complex, uses_poly, uses_rat, uses_matrix, uses_list,
    uses_list_split, uses_datafile;
extern int call_tmp_made, else_pending, switch_depth, return_written, gen_in_func,
    gen_arg_decls, main_defined;

void class_use_flags_clear();
// Whether the function uses any of the six object classes (list splitting
// and data files are no class).
bool any_class_flag();

// Per-class counts of the named assignment temporaries of one statement and
// their maxima in the current function, indexed by class code 1 to 10.
constexpr int ASSIGN_TMP_SLOTS = 11;
extern int assign_tmp_count[ASSIGN_TMP_SLOTS];
extern int assign_tmp_max[ASSIGN_TMP_SLOTS];
// Set while a line that an indexed assignment wrote, ending in a comma,
// still waits for the statement that uses its value; cleared with the
// counts.
extern int assign_line_open;
void assign_tmp_reset_counts();
void assign_tmp_reset_max();

// Clears the generation state that recovery and a new source reset.
void gen_state_reset();

// ---- text buffers ----
// The code generators build their texts in these strings; text_buf_size
// (from -Nc) bounds them, MSG_BUF_SIZE bounds msg_buf.
constexpr size_t MSG_BUF_SIZE = 512;
constexpr size_t TEXT_BUF_DEFAULT = 262144;
constexpr int TEXT_BUF_MIN_REQUEST = 26214;
extern size_t text_buf_size;
extern std::string expr_buf, disp_buf, list_buf, aux_list_buf, static_init_text,
    global_init_text, msg_buf;

void text_buffers_alloc(int requested);
