// The single handler for protocol lines, idle or during a search.
#pragma once

void dispatchCommand(const char* line);
