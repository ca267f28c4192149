// A level's thinking time: a person takes a while over a move, so a level that
// has chosen its answer waits until it has taken the time the time rule gives
// the search, instead of answering at once.
#pragma once

// Waits until the running search has taken what the time rule gives it
// (timeGiven), and returns at once for a search that is given no time. The wait
// polls the input as a search does: "isready" is answered meanwhile, and "stop",
// "ponderhit", "quit" and the end of the input end it at once.
void takeThinkingTime();
