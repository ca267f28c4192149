// The "setoption" command.
#pragma once

// Sets every option the line names ("Hash value N", "Traffic Limit value X",
// "Traffic Depth value N"). A new table size empties the table; during a search it
// waits until the search has answered.
void setOptionCommand(const char* line);

// Applies what had to wait for the end of a search.
void applyDeferredOptions();
