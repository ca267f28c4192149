// Medians, ratios and Markdown tables of the speed figures.
#include "tools/speed/figures.h"

#include <algorithm>
#include <cstdio>

// Takes its own copy because sorting would otherwise destroy the caller's order, in which the
// index is the round. No values give 0.
double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  // An even count has no middle value, so the two around the middle are averaged: 1, 2, 4, 9 gives
  // (2 + 4) / 2 = 3.
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// An unknown label or a round past the label's values gives 0 rather than an error, so a table can
// still be printed with gaps in its figures.
double figureAt(const Figures& figures, const std::string& label, int round) {
  const auto found = figures.find(label);
  if (found == figures.end()) return 0;
  const std::vector<double>& values = found->second;
  // This must come before the conversion to size_t below, which would turn MedianRound's -1 into a
  // huge index.
  if (round == MedianRound) return median(values);
  return size_t(round) < values.size() ? values[size_t(round)] : 0;
}

double ratioAt(const Figures& figures, const std::string& a, const std::string& b, int round) {
  if (round != MedianRound) {
    // A figure that is absent reads as 0, so this test also covers a round that b lacks; the ratio
    // is then 0, not a division by zero.
    const double denominator = figureAt(figures, b, round);
    return denominator > 0 ? figureAt(figures, a, round) / denominator : 0;
  }
  // The ratios are taken round by round and then their median, which is not the ratio of the
  // medians. With a = 10, 20, 30 and b = 10, 10, 30 the ratios are 1, 2, 1 and the result is 1,
  // where the medians would give 20 / 10 = 2.
  std::vector<double> ratios;
  const auto found = figures.find(a);
  const size_t rounds = found == figures.end() ? 0 : found->second.size();
  for (size_t r = 0; r < rounds; ++r) ratios.push_back(ratioAt(figures, a, b, int(r)));
  return median(ratios);
}

std::string formatNumber(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

TableColumn figureColumn(const Figures& figures, const std::string& heading,
                         const std::string& label, double scale, int decimals) {
  // The cell function holds a reference to figures, so they must outlive the column; label, scale
  // and decimals are copied. Values are looked up when the cell is asked for, not here.
  return {heading, [&figures, label, scale, decimals](int round) {
            return formatNumber(figureAt(figures, label, round) * scale, decimals);
          }};
}

TableColumn ratioColumn(const Figures& figures, const std::string& heading, const std::string& a,
                        const std::string& b) {
  return {heading,
          [&figures, a, b](int round) { return formatNumber(ratioAt(figures, a, b, round), 2); }};
}

void printTable(const std::vector<std::string>& headings,
                const std::vector<std::vector<std::string>>& rows) {
  std::string heading = "|", rule = "|";
  for (const std::string& text : headings) {
    heading += " " + text + " |";
    rule += "---|";
  }
  std::printf("%s\n%s\n", heading.c_str(), rule.c_str());
  for (const std::vector<std::string>& row : rows) {
    std::string line = "|";
    for (const std::string& cell : row) line += " " + cell + " |";
    std::printf("%s\n", line.c_str());
  }
  // The blank line ends the Markdown table, so that text printed next is not taken as another row.
  std::printf("\n");
}

void printRoundTable(const std::vector<TableColumn>& columns, int rounds) {
  std::vector<std::string> headings = {"round"};
  for (const TableColumn& column : columns) headings.push_back(column.heading);
  std::vector<std::vector<std::string>> rows;
  // Runs one step past the last round to make the median row: 3 rounds give rows 1, 2, 3 and
  // median. Rounds are counted from 0 inside and shown from 1.
  for (int round = 0; round <= rounds; ++round) {
    const int which = round < rounds ? round : MedianRound;
    std::vector<std::string> row = {which == MedianRound ? "median" : std::to_string(round + 1)};
    for (const TableColumn& column : columns) row.push_back(column.cell(which));
    rows.push_back(row);
  }
  printTable(headings, rows);
}
