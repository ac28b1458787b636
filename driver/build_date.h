// When the translator was built, for the banner.
#pragma once

// The date and time at which driver/build_date.cpp was compiled, written as
// the date command writes them ("Thu Dec 18 13:38:02 UTC 2025").
const char *build_date_text();
