// Standard input's set-up at start-up.
#pragma once

// Prepares standard input for the protocol and tells whether it is an
// interactive console. A Windows console stops reporting window and mouse
// events, and what was typed before start-up is dropped.
bool prepareConsoleInput();
