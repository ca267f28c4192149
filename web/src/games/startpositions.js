// The 960 start positions of Chess960, numbered 0..959 in the usual way (518 is
// the standard game's): the number picks, in turn, the light-squared bishop,
// the dark-squared bishop, the queen and the two knights, and the rooks take
// the outer and the king the middle of the three squares left.

export const StartPositionCount = 960;
export const StandardStartNumber = 518;

// The ten ways to place two knights on five free squares, in numbering order.
const KnightPairs = [
  [0, 1], [0, 2], [0, 3], [0, 4], [1, 2], [1, 3], [1, 4], [2, 3], [2, 4], [3, 4],
];

// White's back rank of set-up number, a..h, as upper-case letters ("RNBQKBNR").
export function backRank(number) {
  if (!Number.isInteger(number) || number < 0 || number >= StartPositionCount) {
    throw new RangeError(`a Chess960 set-up is numbered 0..${StartPositionCount - 1}`);
  }
  const rank = new Array(8).fill(null);
  const free = () => rank.flatMap((piece, file) => (piece ? [] : [file]));
  let n = number;
  rank[2 * (n % 4) + 1] = "B"; // b, d, f or h: a light square
  n = Math.floor(n / 4);
  rank[2 * (n % 4)] = "B"; // a, c, e or g: a dark square
  n = Math.floor(n / 4);
  rank[free()[n % 6]] = "Q";
  n = Math.floor(n / 6);
  const squares = free();
  for (const index of KnightPairs[n]) rank[squares[index]] = "N";
  const [left, middle, right] = free();
  rank[left] = "R";
  rank[middle] = "K";
  rank[right] = "R";
  return rank.join("");
}

// The FEN of set-up number, both sides mirrored, with all four castling rights.
export function startFen(number) {
  const white = backRank(number);
  return `${white.toLowerCase()}/pppppppp/8/8/8/8/PPPPPPPP/${white} w KQkq - 0 1`;
}

// A set-up number drawn at random.
export function randomStartNumber(random = Math.random) {
  return Math.floor(random() * StartPositionCount);
}
