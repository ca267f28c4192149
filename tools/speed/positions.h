// The positions that the speed benchmark searches: two openings, three
// middlegames, and endgames with rooks, with rooks and knights, and with knights.
#pragma once

constexpr const char* SpeedPositions[] = {
    "rnbqkb1r/pppp1ppp/4pn2/8/2PP4/8/PP2PPPP/RNBQKBNR w KQkq - 0 3",
    "r1bqkb1r/2pp1ppp/p1n2n2/1p2p3/4P3/1B3N2/PPPP1PPP/RNBQ1RK1 b kq - 1 6",
    "r1b2rk1/2q1b1pp/p2ppn2/1p6/3QP3/1BN1B3/PPP3PP/R4RK1 w - - 0 14",
    "2r1nrk1/p2q1ppp/bp1p4/n1pPp3/P1P1P3/2PBB1N1/4QPPP/R4RK1 w - - 0 18",
    "2r2rk1/1bqnbpp1/1p1ppn1p/pP6/N1P1P3/P2B1N1P/1B2QPP1/R2R2K1 b - - 0 19",
    "3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/2R5 w - - 0 32",
    "8/5pk1/3r2p1/p6p/P1R4P/6P1/5PK1/8 w - - 0 40",
    "8/3k4/2p1p1p1/1pPnP1P1/1P1N4/3K4/8/8 w - - 0 50",
};
constexpr int SpeedPositionCount = int(sizeof SpeedPositions / sizeof SpeedPositions[0]);

// The middlegame that the memory figures search.
constexpr int MemoryPosition = 2;
