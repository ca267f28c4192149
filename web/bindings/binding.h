// What the page's WebAssembly functions share: the engine's tables built once,
// and texts handed to JavaScript, which reads each before the next call.
#pragma once

#include <string>
#include <vector>

// Builds the engine's global tables on the first call.
void prepareTables();

// Keeps text until the next call and returns it as a C string for JavaScript.
const char* replyText(std::string text);

// The words of text, split at blanks.
std::vector<std::string> wordsOf(const char* text);
