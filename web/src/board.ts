// The two boards as the browser draws them: which cells there are, where
// each player starts, and the picture in the window's colours. No rules:
// which moves are legal is the host's to say.
import type { Cell } from "./protocol";

const squareCamp3: Cell[] = [
  [16, 16], [15, 16], [14, 16], [13, 16], [16, 15], [15, 15], [14, 15], [13, 15], [16, 14], [15, 14],
  [14, 14], [16, 13], [15, 13], [12, 16], [12, 15], [13, 14], [14, 13], [15, 12], [16, 12],
];
const starCamp4: Cell[] = [
  [7, 1], [7, 2], [8, 2], [6, 3], [7, 3], [8, 3], [6, 4], [7, 4], [8, 4], [9, 4], [5, 5], [6, 5], [7, 5],
  [8, 5], [9, 5],
];
// Each star row's first and last column.
const starRuns: Cell[] = [
  [7, 7], [7, 8], [6, 8], [6, 9], [1, 13], [2, 13], [2, 12], [3, 12], [3, 11], [3, 12], [2, 12], [2, 13],
  [1, 13], [6, 9], [6, 8], [7, 8], [7, 7],
];

export function squareCamp(camp: number, pieces: number): Cell[] {
  return squareCamp3.slice(0, pieces).map(([x, y]): Cell => {
    if (camp === 1) return [17 - x, 17 - y];
    if (camp === 2) return [x, 17 - y];
    if (camp === 4) return [17 - x, y];
    return [x, y];
  });
}
export function starCamp(camp: number): Cell[] {
  return starCamp4.map(([x, y]): Cell => {
    switch (camp) {
      case 1: return [x, 18 - y];
      case 2: return [x - 4, y + 8];
      case 3: return [x - 4, 10 - y];
      case 5: return [x + 4, 10 - y];
      case 6: return [x + 4, y + 8];
    }
    return [x, y];
  });
}

export interface Geometry {
  square: boolean;
  columns: number;
  rows: number;
  cells: Cell[];
  // kind per cell key: the window's cell kinds 1..4
  kind: Map<string, number>;
  centre(c: Cell): [number, number];
  // the picture's size in cell widths
  width: number;
  height: number;
}

export const key = (c: Cell) => `${c[0]},${c[1]}`;

export function geometry(square: boolean): Geometry {
  const kind = new Map<string, number>();
  const cells: Cell[] = [];
  if (square) {
    for (let y = 1; y <= 16; ++y)
      for (let x = 1; x <= 16; ++x) {
        cells.push([x, y]);
        kind.set(key([x, y]), (x + y) % 2 === 0 ? 4 : 3);
      }
    for (let camp = 1; camp <= 4; ++camp)
      for (const c of squareCamp(camp, 19)) kind.set(key(c), kind.get(key(c)) === 4 ? 2 : 1);
    return {
      square, columns: 16, rows: 16, cells, kind, width: 16, height: 16,
      centre: ([x, y]) => [x - 0.5, y - 0.5],
    };
  }
  starRuns.forEach(([first, last], i) => {
    for (let x = first; x <= last; ++x) {
      cells.push([x, i + 1]);
      kind.set(key([x, i + 1]), 4);
    }
  });
  // Later camps win at the shared corners: each takes its home player's colour.
  const order: [number, number][] = [[4, 1], [6, 2], [2, 3], [1, 1], [3, 2], [5, 3]];
  for (const [camp, k] of order) for (const c of starCamp(camp)) kind.set(key(c), k);
  const h = Math.sqrt(3) / 2;
  return {
    square, columns: 13, rows: 17, cells, kind, width: 13, height: 17 * h + h,
    // Row 5's thirteen holes span the width, from half a cell in to half a
    // cell from the right, so that the star stands in the middle of its box.
    centre: ([x, y]) => [x - 1 + 0.5 * (y % 2), y * h],
  };
}

// Where the pieces stand at the start: seat -> its cells.
export function startPieces(square: boolean, players: number): Map<number, Cell[]> {
  const out = new Map<number, Cell[]>();
  if (square) {
    const pieces = players === 4 ? 13 : 19;
    const seats = players === 1 ? [1] : players === 2 ? [1, 3] : [1, 2, 3, 4];
    for (const s of seats) out.set(s, squareCamp(s, pieces));
  } else {
    const home = [0, 1, 3, 5];
    const seats = players === 1 ? [1] : [1, 2, 3];
    for (const s of seats) out.set(s, starCamp(home[s]));
  }
  return out;
}

// The window's colours: the square's tiles as the eye sees their
// checkerboards, the star's fixed fills.
export const Colours = {
  tiles: ["", "#800000", "#404040", "#804000", "#c08000"],
  star: ["#808080", "#008000", "#ff0000", "#ffff00"],
  starSurround: "#808000",
  starField: "#000080",
  starLine: "#808080",
  outline: "#000000",
  mark: "#00ffff",
  squarePieces: ["", "#008000", "#000080", "#ff0000", "#ff00ff"],
};

// A cell's name as the window's move list writes it: a letter for the
// column, a number for the row.
export const cellName = ([x, y]: Cell) => `${String.fromCharCode(96 + x)}${y}`;
