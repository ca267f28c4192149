// Attack tables: square geometry, leaper attacks and the magic-multiplication
// tables that turn a slider's blocker set into its attack set with one lookup.
#include "board/attacks.h"

// Bit s stands for square s, with a1 = 0, h1 = 7 and a8 = 56. These five tables read as zero until
// initAttackTables has run.
Bitboard SquareBit[64];
// Indexed by square, not by file: all eight squares of a file hold the same mask.
Bitboard FileMask[64];
// Indexed by file 0 to 7, unlike FileMask. The files next to it are set in full, so file a has
// only file b, while file d has files c and e.
Bitboard AdjacentFiles[8];
// The whole rank, file or diagonal through both squares, from edge to edge and including the two
// squares; empty when they share no line.
Bitboard LineThrough[64][64];
// Only the squares strictly between the two, the same in either order. It is empty both for
// neighbours and for squares that share no line, so an empty entry alone does not tell whether two
// squares are aligned.
Bitboard Between[64][64];

// The squares whose occupancy can change a slider's attacks, without its own square and without
// the last square of each ray. fillSliderBlocks enumerates exactly the subsets of these masks, so
// an occupancy has to be cut down to the mask before it is turned into an index.
Bitboard BishopMask[64];
Bitboard RookMask[64];
// One array shared by bishops and rooks. Each square owns a block that starts at its entry in
// BishopOffset or RookOffset, and the blocks are filled by initMagicTables.
Bitboard SliderAttacks[SliderAttackEntries];

// Leaper attacks, one row of eight squares per rank from a1 upwards.
const Bitboard KnightAttacks[64] = {
    // rank 1
    0x0000000000020400ull, 0x0000000000050800ull, 0x00000000000A1100ull, 0x0000000000142200ull,
    0x0000000000284400ull, 0x0000000000508800ull, 0x0000000000A01000ull, 0x0000000000402000ull,
    // rank 2
    0x0000000002040004ull, 0x0000000005080008ull, 0x000000000A110011ull, 0x0000000014220022ull,
    0x0000000028440044ull, 0x0000000050880088ull, 0x00000000A0100010ull, 0x0000000040200020ull,
    // rank 3
    0x0000000204000402ull, 0x0000000508000805ull, 0x0000000A1100110Aull, 0x0000001422002214ull,
    0x0000002844004428ull, 0x0000005088008850ull, 0x000000A0100010A0ull, 0x0000004020002040ull,
    // rank 4
    0x0000020400040200ull, 0x0000050800080500ull, 0x00000A1100110A00ull, 0x0000142200221400ull,
    0x0000284400442800ull, 0x0000508800885000ull, 0x0000A0100010A000ull, 0x0000402000204000ull,
    // rank 5
    0x0002040004020000ull, 0x0005080008050000ull, 0x000A1100110A0000ull, 0x0014220022140000ull,
    0x0028440044280000ull, 0x0050880088500000ull, 0x00A0100010A00000ull, 0x0040200020400000ull,
    // rank 6
    0x0204000402000000ull, 0x0508000805000000ull, 0x0A1100110A000000ull, 0x1422002214000000ull,
    0x2844004428000000ull, 0x5088008850000000ull, 0xA0100010A0000000ull, 0x4020002040000000ull,
    // rank 7
    0x0400040200000000ull, 0x0800080500000000ull, 0x1100110A00000000ull, 0x2200221400000000ull,
    0x4400442800000000ull, 0x8800885000000000ull, 0x100010A000000000ull, 0x2000204000000000ull,
    // rank 8
    0x0004020000000000ull, 0x0008050000000000ull, 0x00110A0000000000ull, 0x0022140000000000ull,
    0x0044280000000000ull, 0x0088500000000000ull, 0x0010A00000000000ull, 0x0020400000000000ull,
};

// Same layout as the knight table. For a1 the value 0x0302 has bits 1, 8 and 9, which are b1, a2
// and b2; the king's own square is never included, and no set wraps round to the opposite file.
const Bitboard KingAttacks[64] = {
    // rank 1
    0x0000000000000302ull, 0x0000000000000705ull, 0x0000000000000E0Aull, 0x0000000000001C14ull,
    0x0000000000003828ull, 0x0000000000007050ull, 0x000000000000E0A0ull, 0x000000000000C040ull,
    // rank 2
    0x0000000000030203ull, 0x0000000000070507ull, 0x00000000000E0A0Eull, 0x00000000001C141Cull,
    0x0000000000382838ull, 0x0000000000705070ull, 0x0000000000E0A0E0ull, 0x0000000000C040C0ull,
    // rank 3
    0x0000000003020300ull, 0x0000000007050700ull, 0x000000000E0A0E00ull, 0x000000001C141C00ull,
    0x0000000038283800ull, 0x0000000070507000ull, 0x00000000E0A0E000ull, 0x00000000C040C000ull,
    // rank 4
    0x0000000302030000ull, 0x0000000705070000ull, 0x0000000E0A0E0000ull, 0x0000001C141C0000ull,
    0x0000003828380000ull, 0x0000007050700000ull, 0x000000E0A0E00000ull, 0x000000C040C00000ull,
    // rank 5
    0x0000030203000000ull, 0x0000070507000000ull, 0x00000E0A0E000000ull, 0x00001C141C000000ull,
    0x0000382838000000ull, 0x0000705070000000ull, 0x0000E0A0E0000000ull, 0x0000C040C0000000ull,
    // rank 6
    0x0003020300000000ull, 0x0007050700000000ull, 0x000E0A0E00000000ull, 0x001C141C00000000ull,
    0x0038283800000000ull, 0x0070507000000000ull, 0x00E0A0E000000000ull, 0x00C040C000000000ull,
    // rank 7
    0x0302030000000000ull, 0x0705070000000000ull, 0x0E0A0E0000000000ull, 0x1C141C0000000000ull,
    0x3828380000000000ull, 0x7050700000000000ull, 0xE0A0E00000000000ull, 0xC040C00000000000ull,
    // rank 8
    0x0203000000000000ull, 0x0507000000000000ull, 0x0A0E000000000000ull, 0x141C000000000000ull,
    0x2838000000000000ull, 0x5070000000000000ull, 0xA0E0000000000000ull, 0x40C0000000000000ull,
};

// [White][s] attacks towards rank 8, [Black][s] towards rank 1; a pawn on its
// last rank attacks nothing.
const Bitboard PawnAttacks[2][64] = {
  {
      // rank 1
      0x0000000000000200ull, 0x0000000000000500ull, 0x0000000000000A00ull, 0x0000000000001400ull,
      0x0000000000002800ull, 0x0000000000005000ull, 0x000000000000A000ull, 0x0000000000004000ull,
      // rank 2
      0x0000000000020000ull, 0x0000000000050000ull, 0x00000000000A0000ull, 0x0000000000140000ull,
      0x0000000000280000ull, 0x0000000000500000ull, 0x0000000000A00000ull, 0x0000000000400000ull,
      // rank 3
      0x0000000002000000ull, 0x0000000005000000ull, 0x000000000A000000ull, 0x0000000014000000ull,
      0x0000000028000000ull, 0x0000000050000000ull, 0x00000000A0000000ull, 0x0000000040000000ull,
      // rank 4
      0x0000000200000000ull, 0x0000000500000000ull, 0x0000000A00000000ull, 0x0000001400000000ull,
      0x0000002800000000ull, 0x0000005000000000ull, 0x000000A000000000ull, 0x0000004000000000ull,
      // rank 5
      0x0000020000000000ull, 0x0000050000000000ull, 0x00000A0000000000ull, 0x0000140000000000ull,
      0x0000280000000000ull, 0x0000500000000000ull, 0x0000A00000000000ull, 0x0000400000000000ull,
      // rank 6
      0x0002000000000000ull, 0x0005000000000000ull, 0x000A000000000000ull, 0x0014000000000000ull,
      0x0028000000000000ull, 0x0050000000000000ull, 0x00A0000000000000ull, 0x0040000000000000ull,
      // rank 7
      0x0200000000000000ull, 0x0500000000000000ull, 0x0A00000000000000ull, 0x1400000000000000ull,
      0x2800000000000000ull, 0x5000000000000000ull, 0xA000000000000000ull, 0x4000000000000000ull,
      // rank 8
      0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
      0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
  },
  {
      // rank 1
      0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
      0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull, 0x0000000000000000ull,
      // rank 2
      0x0000000000000002ull, 0x0000000000000005ull, 0x000000000000000Aull, 0x0000000000000014ull,
      0x0000000000000028ull, 0x0000000000000050ull, 0x00000000000000A0ull, 0x0000000000000040ull,
      // rank 3
      0x0000000000000200ull, 0x0000000000000500ull, 0x0000000000000A00ull, 0x0000000000001400ull,
      0x0000000000002800ull, 0x0000000000005000ull, 0x000000000000A000ull, 0x0000000000004000ull,
      // rank 4
      0x0000000000020000ull, 0x0000000000050000ull, 0x00000000000A0000ull, 0x0000000000140000ull,
      0x0000000000280000ull, 0x0000000000500000ull, 0x0000000000A00000ull, 0x0000000000400000ull,
      // rank 5
      0x0000000002000000ull, 0x0000000005000000ull, 0x000000000A000000ull, 0x0000000014000000ull,
      0x0000000028000000ull, 0x0000000050000000ull, 0x00000000A0000000ull, 0x0000000040000000ull,
      // rank 6
      0x0000000200000000ull, 0x0000000500000000ull, 0x0000000A00000000ull, 0x0000001400000000ull,
      0x0000002800000000ull, 0x0000005000000000ull, 0x000000A000000000ull, 0x0000004000000000ull,
      // rank 7
      0x0000020000000000ull, 0x0000050000000000ull, 0x00000A0000000000ull, 0x0000140000000000ull,
      0x0000280000000000ull, 0x0000500000000000ull, 0x0000A00000000000ull, 0x0000400000000000ull,
      // rank 8
      0x0002000000000000ull, 0x0005000000000000ull, 0x000A000000000000ull, 0x0014000000000000ull,
      0x0028000000000000ull, 0x0050000000000000ull, 0x00A0000000000000ull, 0x0040000000000000ull,
  },
};

// Each multiplier belongs with the mask, shift and offset of the same square. It must send any two
// blocker subsets with different attack sets to different indices; fillSliderBlocks stores without
// comparing, so a changed number has to be checked for this separately.
const uint64_t BishopMagic[64] = {
    // rank 1
    0x0020811009010068ull, 0x0004150222220042ull, 0x0048080112248400ull, 0x0009040F00002014ull,
    0x0002021003020006ull, 0x0019052840000024ull, 0x000202100A184000ull, 0x0088108084202000ull,
    // rank 2
    0x0040281110122042ull, 0x0000F40800840680ull, 0x0000102302003102ull, 0x0081882080280C20ull,
    0x0000040CA0000800ull, 0x0008082410083007ull, 0x0000004206904003ull, 0x000A008228023200ull,
    // rank 3
    0x0020000988300080ull, 0x0010000404480C48ull, 0x0008080408105210ull, 0x0028242404049009ull,
    0x000A000422010060ull, 0x0000402200D04400ull, 0x003B008400821060ull, 0x0015020084049200ull,
    // rank 4
    0x000404001021080Bull, 0x0010080402080104ull, 0x0000C04284010200ull, 0x0008802228020060ull,
    0x0005010100104000ull, 0x001041000180A028ull, 0x0001060000421080ull, 0x0012084200271803ull,
    // rank 5
    0x0010119004140431ull, 0x0058822000308410ull, 0x0032004040040100ull, 0x00020040C0340100ull,
    0x0018048400090500ull, 0x0009250200210802ull, 0x00080122401C0A00ull, 0x00082088A0018A00ull,
    // rank 6
    0x0010840460414020ull, 0x0003010120903000ull, 0x0048220026003000ull, 0x0080804202002022ull,
    0x0002089010102100ull, 0x008E020041001200ull, 0x0090100590800108ull, 0x0002242122000020ull,
    // rank 7
    0x0002421804400428ull, 0x0000821809140818ull, 0x0011008048080000ull, 0x0028000084240002ull,
    0x000050102A020000ull, 0x0000608803484204ull, 0x0010200800888004ull, 0x0002080704008000ull,
    // rank 8
    0x0020C02090101000ull, 0x00000100480C0440ull, 0x0004128040441000ull, 0x0008304004841408ull,
    0x0000502121024400ull, 0x00000C0408D00901ull, 0x0011941810240880ull, 0x00C0256806014840ull,
};

// The same rule as for the bishop numbers, over larger masks: a rook mask has 10 to 12 squares, a
// bishop mask 5 to 9, so a rook in a corner has 4096 subsets to keep apart.
const uint64_t RookMagic[64] = {
    // rank 1
    0x0080004000228010ull, 0x00802000C0001080ull, 0x0080200080081000ull, 0x0080080084805000ull,
    0x008014000A080080ull, 0x008002002C008007ull, 0x0080560001000880ull, 0x0080010000624080ull,
    // rank 2
    0x0002002542050080ull, 0x0001C01002402000ull, 0x00C2002090804601ull, 0x0002001042012008ull,
    0x0010800400800800ull, 0x0002000824100200ull, 0x0002002600146108ull, 0x0012000046012084ull,
    // rank 3
    0x008000C00051A007ull, 0x0010024014402000ull, 0x002084805000A000ull, 0x0001808030000800ull,
    0x0008818024014800ull, 0x0030808002000C01ull, 0x0044310100020004ull, 0x00D0160001008444ull,
    // rank 4
    0x00C080008020C008ull, 0x0024400700208104ull, 0x00C0100080200180ull, 0x0001000D00209000ull,
    0x0080080080040080ull, 0x0002001200082450ull, 0x0014103400020801ull, 0x0042208A00004409ull,
    // rank 5
    0x00C0004020800080ull, 0x0000844000806001ull, 0x0000422001001900ull, 0x0000100101000820ull,
    0x0000808800800C02ull, 0x0000800400800200ull, 0x0002001882000104ull, 0x0004210046000084ull,
    // rank 6
    0x0010802040088000ull, 0x0005088040010020ull, 0x0040200041050014ull, 0x0020120018220040ull,
    0x0092000810A20004ull, 0x0000201040980104ull, 0x0002100205040088ull, 0x00000400588A0005ull,
    // rank 7
    0x0000800301C03100ull, 0x0008802009401480ull, 0x0040805001600080ull, 0x000A100280280080ull,
    0x000E00080410A200ull, 0x0001000400020900ull, 0x0080801200010080ull, 0x002003040080C600ull,
    // rank 8
    0x0002590080014221ull, 0x0048230040009081ull, 0x0091200100400851ull, 0x0001082090000501ull,
    0x004100700C0A0801ull, 0x0002002418100102ull, 0x0038081002008104ull, 0x0040A1810820C402ull,
};

namespace {

inline constexpr Bitboard LongDiagonal = 0x8040201008040201ull;      // a1-h8
inline constexpr Bitboard LongAntiDiagonal = 0x0102040810204080ull;  // a8-h1
inline constexpr Bitboard InnerSquares = 0x007E7E7E7E7E7E00ull;   // all but the rim
inline constexpr Bitboard Rank8Bits = Rank1Bits << 56;

// Shifts a whole line by a multiple of 8 squares: right for a positive
// amount, left for a negative one. Whole ranks move, so no bit wraps a file.
Bitboard shiftRanks(Bitboard b, int amount) {
  // Shifting by a negative count is undefined in C++, hence the two branches. The callers pass
  // multiples of 8 from -56 to 56, so the count also stays below 64.
  return amount >= 0 ? b >> amount : b << -amount;
}

Bitboard rankLine(Square s) { return rankBits(rankOf(s)); }
Bitboard fileLine(Square s) { return FileABits << fileOf(s); }
// The long diagonal holds the squares whose file equals their rank, so the difference tells how
// many ranks to move it down. For d2 (file 3, rank 1) the shift is 16, which moves it down two
// ranks to c1, d2, e3 and on to h6; squares pushed off the board drop out.
Bitboard diagonalLine(Square s) { return shiftRanks(LongDiagonal, 8 * (fileOf(s) - rankOf(s))); }
Bitboard antiDiagonalLine(Square s) {
  // On the long anti-diagonal file plus rank is 7, so what the sum lacks is the number of ranks to
  // move down. For d2 the sum is 4 and the shift 24, giving e1, d2, c3, b4 and a5.
  return shiftRanks(LongAntiDiagonal, 8 * (7 - fileOf(s) - rankOf(s)));
}

// One slider direction: the square step and the squares from which a step
// would leave the board.
struct Ray {
  // Added to the square number: 8 is one rank up, 1 is one file to the right.
  int step;
  // Has to be tested before the step is taken, because the addition itself does not notice an
  // edge: h1 is 7, and 7 + 9 = 16 would land on a3.
  Bitboard edge;
};

// A diagonal step changes both file and rank, so each ray has two edges to stop at. The order of
// the rays does not matter, as their squares are merged.
inline constexpr Ray BishopRays[4] = {
    {9, FileHBits | Rank8Bits}, {7, FileABits | Rank8Bits},
    {-9, FileABits | Rank1Bits}, {-7, FileHBits | Rank1Bits}};
// A rook step can leave the board on one side only, so one edge for each ray is enough.
inline constexpr Ray RookRays[4] = {
    {1, FileHBits}, {-1, FileABits}, {8, Rank8Bits}, {-8, Rank1Bits}};

// Attack set by walking each ray until the first occupied square (included)
// or the board's edge.
Bitboard walkRays(const Ray (&rays)[4], Square s, Bitboard occ) {
  // The square s itself must not be in occ, or every ray would stop before its first step. The
  // slider masks leave out their own square, so their subsets meet this.
  Bitboard attacks = 0;
  for (const Ray& ray : rays) {
    Square cur = s;
    // The test looks at the square just reached, not at the next one, which is why a blocker is
    // still part of the set. For a rook on a1 with a blocker on a3, the upward ray gives a2 and a3
    // and then stops.
    while (!(occ & bitOf(cur)) && !(ray.edge & bitOf(cur))) {
      cur += ray.step;
      attacks |= bitOf(cur);
    }
  }
  return attacks;
}

// A blocker on the last square of a ray changes nothing, as the ray ends there anyway, so edge
// squares are dropped to keep the table small. An edge the rook stands on has to stay, since it
// runs along it: for a1, file a and rank 1 stay while file h and rank 8 go, leaving b1 to g1 and
// a2 to a7, 12 squares.
Bitboard rookMaskOf(Square s) {
  Bitboard mask = (rankLine(s) | fileLine(s)) & ~bitOf(s);
  const Bitboard edges[4] = {FileABits, FileHBits, Rank1Bits, Rank8Bits};
  for (Bitboard edge : edges)
    if (!(edge & bitOf(s))) mask &= ~edge;
  return mask;
}

// Stores the attack set of every subset of each square's mask in its block.
void fillSliderBlocks(const Bitboard* masks, const uint64_t* magics, const int32_t* shifts,
                      const int32_t* offsets, const Ray (&rays)[4]) {
  for (Square s = 0; s < 64; s++) {
    // Twelve is the size of the largest mask, that of a rook in a corner.
    Square squares[12];
    int n = 0;
    for (Bitboard m = masks[s]; m;) squares[n++] = popLowest(m);
    // Bit k of j says whether the k-th mask square is occupied, so counting j up to 2^n visits
    // each subset once, the empty one included. With j = 5 the blockers are squares[0] and
    // squares[2].
    for (uint32_t j = 0; j < (1u << n); j++) {
      Bitboard subset = 0;
      for (int k = 0; k < n; k++)
        if (j & (1u << k)) subset |= bitOf(squares[k]);
      // The product wraps at 64 bits and the shift keeps its top bits as the index within the
      // square's block. A lookup must use this same formula. Subsets that give the same attacks
      // may share an entry, such as blockers on a3 alone or on a3 and a5 for a rook on a1.
      SliderAttacks[offsets[s] + ((subset * magics[s]) >> shifts[s])] = walkRays(rays, s, subset);
    }
  }
}

// Gives codes without a piece a callable entry, so that a caller indexing PieceAttackFns by board
// code needs no test for an empty square.
Bitboard noAttacks(Square, Bitboard) { return 0; }
// The colour is a template argument because the function type in the table has no room for it.
// Pawns, knights and kings ignore the occupancy, which is there only to match the sliders'
// signature.
template <Colour C>
Bitboard pawnAttacksOf(Square s, Bitboard) { return PawnAttacks[C][s]; }
Bitboard knightAttacksOf(Square s, Bitboard) { return KnightAttacks[s]; }
Bitboard kingAttacksOf(Square s, Bitboard) { return KingAttacks[s]; }

}  // namespace

// Codes 0 and 1 hold no piece; their entry answers the empty set.
const PieceAttackFn PieceAttackFns[16] = {
    noAttacks,            noAttacks,
    pawnAttacksOf<White>, pawnAttacksOf<Black>,
    knightAttacksOf,      knightAttacksOf,
    bishopAttacks,        bishopAttacks,  // light-square bishops
    bishopAttacks,        bishopAttacks,  // dark-square bishops
    rookAttacks,          rookAttacks,
    queenAttacks,         queenAttacks,
    kingAttacksOf,        kingAttacksOf};

// Can be run again with the same result, since entries are either overwritten or cleared first.
void initAttackTables() {
  // Has to finish before the pair loop below, which reads SquareBit[j] for squares ahead of i.
  for (Square s = 0; s < 64; s++) {
    SquareBit[s] = bitOf(s);
    FileMask[s] = fileLine(s);
  }
  // Every LineThrough and Between entry is written below; the adjacent-file
  // sets are built up bit by bit, so they start empty.
  for (Bitboard& b : AdjacentFiles) b = 0;

  for (Square i = 0; i < 64; i++) {
    for (Square j = 0; j < 64; j++) {
      // Two different squares share at most one line, so at most one term survives.
      Bitboard line = (rankLine(i) & rankLine(j)) | (fileLine(i) & fileLine(j)) |
                      (diagonalLine(i) & diagonalLine(j)) |
                      (antiDiagonalLine(i) & antiDiagonalLine(j));
      // For i == j all four terms survive, so the entry is the union of the square's rank, file
      // and both diagonals.
      LineThrough[i][j] = line;
      // Squares from min(i, j) up to max(i, j) - 1, then without min(i, j).
      Bitboard span = line & ((AllSquares << j) ^ (AllSquares << i));
      // Clearing the lowest bit removes min(i, j), and max(i, j) was never in the span. For a1 and
      // d1 the span is 0x07 and the result 0x06, b1 and c1. With equal or unaligned squares the
      // span is 0 and stays 0.
      Between[i][j] = span & (span - 1);
      // Compares file numbers, so files a and h do not count as neighbours. The eight squares of a
      // file each add the same bits again, which changes nothing.
      if (fileOf(i) - fileOf(j) == 1 || fileOf(j) - fileOf(i) == 1)
        AdjacentFiles[fileOf(i)] |= SquareBit[j];
    }
  }
}

// Both mask tables must be complete before the fills, which read them to list the blocker subsets.
void initMagicTables() {
  for (Square s = 0; s < 64; s++) {
    // For a bishop the rim can be cut off whole, even when it stands on the rim itself: a diagonal
    // ray meets the rim only at its last square, where a blocker makes no difference. A rook can
    // move along the rim and needs rookMaskOf.
    BishopMask[s] = (diagonalLine(s) | antiDiagonalLine(s)) & ~bitOf(s) & InnerSquares;
    RookMask[s] = rookMaskOf(s);
  }
  // Masks, magics, shifts, offsets and rays must all come from the same piece. Both calls write
  // into SliderAttacks, and only the offsets keep their blocks apart.
  fillSliderBlocks(BishopMask, BishopMagic, BishopShift, BishopOffset, BishopRays);
  fillSliderBlocks(RookMask, RookMagic, RookShift, RookOffset, RookRays);
}
