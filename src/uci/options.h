// The "setoption" command and the options' declarations.
#pragma once

// Prints one "option name ..." line per option, in the "uci" answer's order.
void printOptionDeclarations();

// Sets every option the line names ("Hash value N", "Traffic Limit value X",
// "MultiPV value N", "Clear Hash", ...). Numbers are limited to the option's
// range; a value that is not understood changes nothing. A new table size or
// "Clear Hash" empties the table; during a search that waits until the search
// has answered.
void setOptionCommand(const char* line);

// Applies what had to wait for the end of a search.
void applyDeferredOptions();
