// The rule by which the format of printf, fprintf, sprintf, warning and
// error takes its values.  The values go into the C argument list as the
// types of their classes (a String as char *, an Integer as int, a Real
// as double); a conversion of the format takes each in
// turn, and C's printf reads it as the type the conversion names.  A
// format whose conversions read another type, read more values than there
// are, leave values over, write through a pointer (%n) or are no
// conversions of C is refused: at translation for a constant format, by
// the runtime's check before the call for any other.  The runtime's check
// (runtime/src/format.c) reads the same table of conversions
// (runtime/src/format_rows.def); a test drives both engines with one
// table of formats.
//
// A conversion: "%", flags of "-+ #0" in any number, a
// width (digits, or "*", which takes an Integer value), a precision ("."
// and digits, none, or "*"), a length modifier, and the conversion, which
// the table of conversions pairs with the length modifier.  "%%" (no
// more, no less) writes one percent sign and takes no value.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The letter of a value's class in a text of the values' classes, which
// the C of a format that is not constant passes to the runtime's check:
// 's' a String, 'i' an Integer, 'r' a Real; 0 for any other class.
char format_value_letter(int cls);

// In the order of the runtime's VKRT_FORMAT_ codes, as the test of the two
// compares them.
enum class FormatFault : unsigned char {
  None,
  Mismatch,    // a value's class is not what its conversion (or "*") reads
  TooFew,      // a conversion (or "*") finds no value left
  TooMany,     // values are left when the format ends
  Refused,     // %n, which writes through a pointer
  Unknown,     // no conversion of C
  Incomplete,  // the format ends inside a conversion
};

struct FormatVerdict {
  FormatFault fault = FormatFault::None;
  size_t at = 0;      // the conversion at fault (the format's end for TooMany)
  size_t length = 0;  // its length
  int value = -1;     // the value at fault, from 0 (Mismatch and TooMany)
  bool operator==(const FormatVerdict &) const = default;
};

// The first fault of the format with values of the classes whose letters
// are given, in order; FormatFault::None when the format fits them.
FormatVerdict check_format(std::string_view format, std::string_view values);

// The characters that C reads from a string literal in its quotes (as a
// String constant's display text holds it), up to the first zero byte,
// where a format ends for printf.
std::string literal_chars(std::string_view literal);

// A conversion as messages show it: the characters of
// printable ASCII as they stand, a line end as \n, a tab as \t, any other
// byte as \ and three octal digits.
std::string shown_conversion(std::string_view conv);
