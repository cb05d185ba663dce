// The board as SVG, drawn from the game after each change, with the
// marks of a selection, its targets and the last move; every cell is a
// labelled grid cell so that a screen reader can walk and play the board.
import { Colours, cellName, key } from "./board";
import type { Game } from "./game";
import { tr } from "./i18n";
import type { Cell } from "./protocol";

const svgNs = "http://www.w3.org/2000/svg";

function el(name: string, attrs: Record<string, string | number>, parent?: Node): SVGElement {
  const e = document.createElementNS(svgNs, name);
  for (const [k, v] of Object.entries(attrs)) e.setAttribute(k, String(v));
  if (parent) parent.appendChild(e);
  return e;
}

export interface Marks {
  selected?: Cell;
  targets: Cell[];
  // cells a click acts on: the player's own pieces and the targets
  active: (c: Cell) => boolean;
}

export function playerName(game: Game, seat: number): string {
  return game.names[seat] || tr("Hráč %1", seat);
}

export function pieceColour(game: Game, seat: number): string {
  if (!game.geo.square) return Colours.star[seat];
  return game.colours[seat] || Colours.squarePieces[seat];
}

function pt(c: Cell, game: Game): string {
  const [x, y] = game.geo.centre(c);
  return `${x},${y}`;
}

// The empty board: the same for every game on it, so it is made once.
const backgrounds = new Map<boolean, SVGElement>();
function background(game: Game): SVGElement {
  const geo = game.geo;
  const m = 0.15;
  const made = backgrounds.get(geo.square);
  if (made) return made;
  const back = el("g", { "aria-hidden": "true" });
  if (geo.square) {
    el("rect", { x: -m, y: -m, width: 16 + 2 * m, height: 16 + 2 * m, fill: "#000000" }, back);
    for (const c of geo.cells)
      el("rect", { x: c[0] - 1, y: c[1] - 1, width: 1, height: 1, fill: Colours.tiles[geo.kind.get(key(c)) ?? 4] }, back);
  } else {
    el("rect", { x: -m, y: -m, width: geo.width + 2 * m, height: geo.height + 2 * m, fill: Colours.starSurround }, back);
    const outline = (a: Cell, b: Cell, c: Cell, fill: string, stroke = "none") =>
      el("polygon", { points: `${pt(a, game)} ${pt(b, game)} ${pt(c, game)}`, fill, stroke, "stroke-width": 0.09,
        "stroke-linejoin": "round" }, back);
    outline([1, 13], [7, 1], [13, 13], Colours.starField);
    outline([1, 5], [13, 5], [7, 17], Colours.starField);
    const points: [Cell, Cell, Cell, number][] = [
      [[7, 1], [5, 5], [9, 5], 1], [[7, 17], [5, 13], [9, 13], 1], [[1, 5], [5, 5], [3, 9], 2],
      [[13, 13], [11, 9], [9, 13], 2], [[1, 13], [3, 9], [5, 13], 3], [[13, 5], [9, 5], [11, 9], 3],
    ];
    for (const [a, b, c, k] of points) outline(a, b, c, Colours.star[k]);
    const line = (a: Cell, b: Cell) => {
      if (!geo.kind.has(key(b))) return;
      const [x1, y1] = geo.centre(a);
      const [x2, y2] = geo.centre(b);
      el("line", { x1, y1, x2, y2, stroke: Colours.starLine, "stroke-width": 0.05 }, back);
    };
    for (const c of geo.cells) {
      const [x, y] = c;
      const odd = y % 2 === 1;
      line(c, [x + 1, y]);
      line(c, [odd ? x : x - 1, y + 1]);
      line(c, [odd ? x + 1 : x, y + 1]);
    }
    outline([1, 13], [7, 1], [13, 13], "none", Colours.outline);
    outline([1, 5], [13, 5], [7, 17], "none", Colours.outline);
  }
  backgrounds.set(geo.square, back);
  return back;
}

// One listener for the whole board, whatever is drawn in it now.
let cellHandler: (c: Cell) => void = () => {};
function listen(svg: SVGSVGElement) {
  if (svg.dataset.listening) return;
  svg.dataset.listening = "1";
  const cellOf = (e: Event): Cell | undefined => {
    const g = (e.target as Element | null)?.closest("[data-cell]");
    const k = g?.getAttribute("data-cell");
    if (!k) return undefined;
    const [x, y] = k.split(",").map(Number);
    return [x, y];
  };
  svg.addEventListener("click", (e) => {
    const c = cellOf(e);
    if (c) cellHandler(c);
  });
  svg.addEventListener("keydown", (e) => {
    const c = cellOf(e);
    if (c && (e.key === "Enter" || e.key === " ")) {
      e.preventDefault();
      cellHandler(c);
    }
  });
}

// What each board shows now, cell by cell: a change redraws the cells it
// touched alone, so that a move costs a few cells, not the board.
interface DrawnBoard {
  square: boolean;
  cells: Map<string, { g: SVGElement; state: string }>;
}
const drawnBoards = new WeakMap<SVGSVGElement, DrawnBoard>();

function lay(svg: SVGSVGElement, game: Game): DrawnBoard {
  // Put together off the page and shown at once.
  const cells = document.createDocumentFragment();
  const rows = new Map<number, SVGElement>();
  const drawn: DrawnBoard = { square: game.geo.square, cells: new Map() };
  for (const c of game.geo.cells) {
    let row = rows.get(c[1]);
    if (!row) {
      row = el("g", { role: "row" }, cells);
      rows.set(c[1], row);
    }
    drawn.cells.set(key(c), { g: el("g", { role: "gridcell", "data-cell": key(c) }, row), state: "" });
  }
  svg.replaceChildren(background(game), cells);
  drawnBoards.set(svg, drawn);
  return drawn;
}

export function drawBoard(svg: SVGSVGElement, game: Game, marks: Marks, onCell: (c: Cell) => void) {
  const geo = game.geo;
  const m = 0.15;
  svg.setAttribute("viewBox", `${-m} ${-m} ${geo.width + 2 * m} ${geo.height + 2 * m}`);
  svg.setAttribute("role", "grid");
  svg.setAttribute("aria-label", tr("Deska"));
  listen(svg);
  cellHandler = onCell;
  let drawn = drawnBoards.get(svg);
  // The empty board is shared by every board of its kind: another may
  // have taken it.
  if (!drawn || drawn.square !== geo.square || background(game).parentNode !== svg) drawn = lay(svg, game);
  const last = game.lastMove();
  const lastFrom = last && key(last.move.from), lastTo = last && key(last.move.to);
  const targets = new Set(marks.targets.map(key));
  const chosen = marks.selected && key(marks.selected);
  // The cells' names are words of the language and the players' names.
  const words = `${tr("%1, prázdné", "")}|${game.names.join("|")}`;
  for (const c of geo.cells) {
    const k = key(c);
    const seat = game.pieceAt(c);
    const selected = chosen === k;
    const target = targets.has(k);
    const active = marks.active(c);
    const ring = k === lastTo ? "to" : k === lastFrom ? "from" : "";
    const fill = seat ? pieceColour(game, seat) : "";
    const state = `${seat}|${fill}|${selected}|${target}|${active}|${ring}|${words}`;
    const cell = drawn.cells.get(k);
    if (!cell || cell.state === state) continue;
    cell.state = state;
    const name = cellName(c);
    const label = selected ? tr("%1, vybráno", name)
      : target ? tr("%1, možný cíl", name)
      : seat ? tr("%1, figurka hráče %2", name, playerName(game, seat)) : tr("%1, prázdné", name);
    const g = cell.g;
    g.setAttribute("aria-label", label);
    if (selected) g.setAttribute("aria-selected", "true");
    else g.removeAttribute("aria-selected");
    g.setAttribute("tabindex", active ? "0" : "-1");
    const shapes = document.createDocumentFragment();
    const [cx, cy] = geo.centre(c);
    if (!geo.square) {
      el("circle", { cx, cy, r: 0.32, fill: seat ? Colours.star[seat] : Colours.starLine, stroke: Colours.outline,
        "stroke-width": 0.06 }, shapes);
    } else if (seat) {
      const s = { fill, stroke: "#000000", "stroke-width": 0.05 };
      el("path", { d: `M${cx - 0.3} ${cy + 0.38}h0.6l-0.1-0.14h-0.09l-0.06-0.36h-0.1h-0.1l-0.06 0.36h-0.09z`, ...s }, shapes);
      el("circle", { cx, cy: cy - 0.16, r: 0.17, ...s }, shapes);
    }
    if (selected)
      el("circle", { cx, cy, r: 0.42, fill: "none", stroke: Colours.mark, "stroke-width": 0.1 }, shapes);
    if (target) el("circle", { cx, cy, r: 0.16, fill: Colours.mark, stroke: "#000000", "stroke-width": 0.03 }, shapes);
    if (ring)
      el("circle", { cx, cy, r: 0.46, fill: "none", stroke: "#ffffff", "stroke-width": 0.05,
        "stroke-dasharray": ring === "from" ? "0.12 0.08" : "none" }, shapes);
    // The whole cell takes the click or the tap, not only the piece's outline.
    el("rect", { x: cx - 0.5, y: cy - 0.5, width: 1, height: 1, fill: "transparent" }, shapes);
    g.replaceChildren(shapes);
  }
}
