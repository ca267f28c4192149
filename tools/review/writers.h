// The two texts of an annotated game, written from the judged moves: the PGN
// and the JSON (their shapes are described in review.h).
#pragma once

#include <string>
#include <vector>

#include "tools/review/review.h"

std::string annotatedPgn(const ReviewGame& game, const std::vector<PositionRecord>& records,
                         const Annotation& annotation);

std::string annotationJson(const ReviewGame& game, const std::vector<PositionRecord>& records,
                           const Annotation& annotation);
