// Whether the review's progress line has a person to read it.
#pragma once

// True when standard error is a terminal.
bool standardErrorIsTerminal();
