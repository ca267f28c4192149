// Test fixtures for the search's own state.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "board_helpers.h"
#include "search/context.h"

// Each test starts from a zeroed history in the main search context (the one
// the search and the move picker of these tests use) and leaves it as it found it.
class ZeroedHistory : public testing::Test {
 protected:
  void SetUp() override {
    std::memcpy(saved_, history, sizeof saved_);
    std::memset(history, 0, sizeof history);
  }
  void TearDown() override { std::memcpy(history, saved_, sizeof saved_); }

  HistoryTable& history = mainSearch.history;

 private:
  HistoryTable saved_;
};

// The main search context with its position set up from fen; its ply records
// are left as they are.
inline SearchContext& contextAt(const char* fen) {
  mainSearch.pos = positionFrom(fen);
  return mainSearch;
}
