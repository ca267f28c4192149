// The "setoption" command and the options' declarations.
#pragma once

// Prints one "option name ..." line per option, in the "uci" answer's order.
void printOptionDeclarations();

// "setoption name NAME [value VALUE]": sets the option whose whole name is NAME,
// in any case and with any blanks between its words. Numbers are limited to the
// option's range, "true" and "false" read in any case, combo values are the
// declared words; a value that is not understood changes nothing, and a button
// ignores any value. A new table size or "Clear Hash" empties the table; during
// a search that waits until the search has answered.
void setOptionCommand(const char* line);

// Applies what had to wait for the end of a search.
void applyDeferredOptions();
