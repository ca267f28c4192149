// Protocol output: formatted lines on standard output.
#pragma once

// Formatted print to standard output, flushed at once.
void printAndFlush(const char* format, ...) __attribute__((format(printf, 1, 2)));
