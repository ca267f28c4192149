// The figures of a speed run, one value per round under each label, and the
// medians, ratios and Markdown tables made of them.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

using Figures = std::map<std::string, std::vector<double>>;

// The round that stands for the median of all rounds.
constexpr int MedianRound = -1;

double median(std::vector<double> values);

// The label's figure in a round (from 0), or the median of its rounds.
double figureAt(const Figures& figures, const std::string& label, int round);

// a's figure over b's in a round; for MedianRound, the median of the rounds' ratios.
double ratioAt(const Figures& figures, const std::string& a, const std::string& b, int round);

// A column of a table: its heading, and its cell for a round.
struct TableColumn {
  std::string heading;
  std::function<std::string(int round)> cell;
};

// The label's figures times scale, with that many decimals (knps: 0.001 and 0).
TableColumn figureColumn(const Figures& figures, const std::string& heading,
                         const std::string& label, double scale, int decimals);

// a's figures over b's, with two decimals.
TableColumn ratioColumn(const Figures& figures, const std::string& heading, const std::string& a,
                        const std::string& b);

// A Markdown table with a row per round and a last row of medians.
void printRoundTable(const std::vector<TableColumn>& columns, int rounds);

// A Markdown table of the given rows.
void printTable(const std::vector<std::string>& headings,
                const std::vector<std::vector<std::string>>& rows);

// value with that many decimals.
std::string formatNumber(double value, int decimals);
