// Standard input's set-up at start-up.
#pragma once

// Prepares standard input for the protocol and tells whether it is an
// interactive console. A Windows console stops reporting window and mouse
// events until the program ends, when its mode is restored; what was typed
// before start-up stays, to be read as the first commands.
bool prepareConsoleInput();
