// Test fixtures for global search state.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "search/stack.h"

// Each test starts from a zeroed history table and leaves the table as it found it.
class ZeroedHistory : public testing::Test {
 protected:
  void SetUp() override {
    std::memcpy(saved_, history, sizeof saved_);
    std::memset(history, 0, sizeof history);
  }
  void TearDown() override { std::memcpy(history, saved_, sizeof saved_); }

 private:
  int32_t saved_[16][64];
};
