// What the review says of one move beyond its mark and its better move: a
// line of text each, shown under "Better: …". The review's annotation gives
// them by field; a field the annotation lacks says nothing.
import { openingText } from "../load/reader.js";

// The notes of a judged move (an entry of annotation.moves), in order: a book
// move with the opening it stands in, the reason the review gives for its
// mark, and the words on a good move.
export function moveNotes(judged) {
  if (!judged) return [];
  const notes = [];
  if (judged.book) notes.push(`Book move (${openingText(judged.book)}).`);
  if (judged.reasonText) notes.push(judged.reasonText);
  if (judged.goodText) notes.push(judged.goodText);
  return notes;
}
