// Another analyser's verdicts in a loaded game: lichess's and chess.com's, or
// an earlier review's. The review writes its own, so these are left out, while
// the player's own NAGs, comments and variations stay.
#pragma once

#include "tools/review/review.h"

// Takes out of the game's comments every verdict an analyser writes: the words
// "Inaccuracy.", "Mistake." or "Blunder." (or a verdict on a mate, such as
// "Checkmate is now unavoidable."), either after the change of evaluation in
// parentheses, "(0.88 → -0.82) Blunder.", or followed by the better move,
// "Blunder. f3 was best.". On a move whose comment held one, the NAGs $2, $4
// and $6 are the analyser's and go, as does the variation that begins with the
// move it named as better. A verdict of the player's own, a "Blunder." with
// neither, stays.
void dropOtherVerdicts(ReviewGame& game);
