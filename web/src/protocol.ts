// The host's lines as the browser meets them, and the lines it sends: the
// one place that reads and writes the protocol's words here.

export type Cell = [number, number];
export interface Move {
  from: Cell;
  to: Cell;
}
export interface TableRow {
  code: string;
  board: "square" | "star";
  players: number;
  free: number;
  watchers: number;
  state: string;
}

export type HostLine =
  | { kind: "lobby"; name: string }
  | { kind: "table"; row: TableRow }
  | { kind: "listed" }
  | { kind: "opened"; code: string }
  | { kind: "watching"; code: string }
  | { kind: "welcome"; seat: number; token: string }
  | { kind: "refused"; reason: string }
  | { kind: "illegal"; reason: string }
  | { kind: "board"; square: boolean }
  | { kind: "players"; count: number }
  | { kind: "name"; seat: number; text: string }
  | { kind: "colour"; seat: number; rgb: string }
  | { kind: "computer"; seat: number; level: number; reason: string }
  | { kind: "ready" }
  | { kind: "move"; seat: number; move: Move }
  | { kind: "place"; seat: number; place: number }
  | { kind: "resign"; seat: number }
  | { kind: "over" }
  | { kind: "turn"; seat: number }
  | { kind: "joined"; seat: number; name: string }
  | { kind: "left"; seat: number }
  | { kind: "watcher"; number: number; name: string }
  | { kind: "said"; who: string; text: string }
  | { kind: "ended"; reason: string }
  | { kind: "closing" }
  | { kind: "ping" }
  | { kind: "back"; seat: number }
  | { kind: "standin"; seat: number; seconds: number; reason: string }
  | { kind: "clock"; running: number; left: number[] }
  | { kind: "rematch"; seat: number }
  | { kind: "targets"; from: Cell; cells: Cell[] }
  | { kind: "unsaved" }
  | { kind: "other"; line: string };

const natural = /^(0|[1-9][0-9]{0,6})$/;
function num(word: string | undefined): number | undefined {
  return word !== undefined && natural.test(word) ? Number(word) : undefined;
}
function seatOf(word: string | undefined): number | undefined {
  const n = num(word);
  return n !== undefined && n >= 1 && n <= 4 ? n : undefined;
}
function cells(words: string[]): Cell[] | undefined {
  if (words.length % 2 !== 0) return undefined;
  const out: Cell[] = [];
  for (let i = 0; i < words.length; i += 2) {
    const x = num(words[i]);
    const y = num(words[i + 1]);
    if (x === undefined || y === undefined) return undefined;
    out.push([x, y]);
  }
  return out;
}
// Everything after the first n words, spaces kept.
function rest(line: string, n: number): string {
  let at = 0;
  for (let i = 0; i < n; ++i) {
    const next = line.indexOf(" ", at);
    if (next < 0) return "";
    at = next + 1;
  }
  return line.slice(at);
}

// A line the browser does not know is kept as "other": a newer host may
// send more, and an unknown line must never break the game.
export function parseHostLine(line: string): HostLine {
  const w = line.split(" ");
  const other: HostLine = { kind: "other", line };
  const seat = seatOf(w[1]);
  switch (w[0]) {
    case "lobby":
      return { kind: "lobby", name: rest(line, 1) };
    case "table": {
      const players = num(w[3]);
      const free = num(w[4]);
      const watchers = num(w[5]);
      if (w.length !== 7 || (w[2] !== "square" && w[2] !== "star")) return other;
      if (players === undefined || free === undefined || watchers === undefined) return other;
      return { kind: "table", row: { code: w[1], board: w[2], players, free, watchers, state: w[6] } };
    }
    case "listed":
      return { kind: "listed" };
    case "opened":
      return { kind: "opened", code: w[1] ?? "" };
    case "watching":
      return { kind: "watching", code: w[1] ?? "" };
    case "welcome":
      return seat ? { kind: "welcome", seat, token: w[2] ?? "" } : other;
    case "refused":
      return { kind: "refused", reason: w[1] ?? "" };
    case "illegal":
      return { kind: "illegal", reason: w[1] ?? "" };
    case "board":
      return w[1] === "square" || w[1] === "star" ? { kind: "board", square: w[1] === "square" } : other;
    case "players": {
      const count = num(w[1]);
      return count ? { kind: "players", count } : other;
    }
    case "name":
      return seat ? { kind: "name", seat, text: rest(line, 2) } : other;
    case "colour":
      return seat && /^[0-9A-Fa-f]{6}$/.test(w[2] ?? "") ? { kind: "colour", seat, rgb: w[2] } : other;
    case "computer": {
      const level = num(w[2]);
      return seat && level !== undefined ? { kind: "computer", seat, level, reason: w[3] ?? "" } : other;
    }
    case "ready":
      return { kind: "ready" };
    case "move": {
      const c = cells(w.slice(2));
      return seat && c && c.length === 2 ? { kind: "move", seat, move: { from: c[0], to: c[1] } } : other;
    }
    case "place": {
      const place = num(w[2]);
      return seat && place ? { kind: "place", seat, place } : other;
    }
    case "resign":
      return seat ? { kind: "resign", seat } : other;
    case "over":
      return { kind: "over" };
    case "turn":
      return seat ? { kind: "turn", seat } : other;
    case "joined":
      return seat ? { kind: "joined", seat, name: rest(line, 2) } : other;
    case "left":
      return seat ? { kind: "left", seat } : other;
    case "watcher": {
      const n = num(w[1]);
      return n !== undefined ? { kind: "watcher", number: n, name: rest(line, 2) } : other;
    }
    case "said":
      return w.length >= 3 ? { kind: "said", who: w[1], text: rest(line, 2) } : other;
    case "ended":
      return { kind: "ended", reason: w[1] ?? "" };
    case "closing":
      return { kind: "closing" };
    case "ping":
      return { kind: "ping" };
    case "back":
      return seat ? { kind: "back", seat } : other;
    case "standin": {
      const seconds = num(w[2]);
      return seat && seconds !== undefined ? { kind: "standin", seat, seconds, reason: w[3] ?? "" } : other;
    }
    case "clock": {
      const running = num(w[1]);
      if (running === undefined || w.length !== 6) return other;
      const left = w.slice(2).map((t) => (t === "-" ? -1 : num(t) ?? -1));
      return { kind: "clock", running, left };
    }
    case "rematch":
      return w.length === 1 ? { kind: "rematch", seat: 0 } : seat ? { kind: "rematch", seat } : other;
    case "targets": {
      const c = cells(w.slice(1));
      return c && c.length >= 1 ? { kind: "targets", from: c[0], cells: c.slice(1) } : other;
    }
    case "unsaved":
      return { kind: "unsaved" };
  }
  return other;
}

// What the browser sends.
export const Say = {
  hello: (name: string) => `hello gubra 3 ${nameWord(name)}`,
  list: () => "list",
  open: (o: OpenChoice) => openLine(o),
  join: (code: string, token?: string) => (token ? `join ${code} ${token}` : `join ${code}`),
  watch: (code: string) => `watch ${code}`,
  move: (m: Move) => `move ${m.from[0]} ${m.from[1]} ${m.to[0]} ${m.to[1]}`,
  targets: (c: Cell) => `targets ${c[0]} ${c[1]}`,
  say: (text: string) => `say ${text}`,
  rematch: () => "rematch",
  back: () => "back",
  pong: () => "pong",
  bye: () => "bye",
};

export interface OpenChoice {
  square: boolean;
  players: number;
  listed: boolean;
  clockMinutes: number;
  clockSeconds: number;
  // computer[p]: the server's strength for seat p, 0 for a person.
  computer: number[];
}

export function openLine(o: OpenChoice): string {
  let line = `open ${o.square ? "square" : "star"} ${o.players}`;
  if (o.listed) line += " public";
  if (o.clockMinutes > 0) line += ` clock ${o.clockMinutes} ${o.clockSeconds}`;
  for (const p of seatsOf(o.square, o.players)) if (o.computer[p]) line += ` computer ${p} ${o.computer[p]}`;
  return line;
}

// The seats that play, in turn order.
export function seatsOf(square: boolean, players: number): number[] {
  if (square) return players === 1 ? [1] : players === 2 ? [1, 3] : [1, 2, 3, 4];
  return players === 1 ? [1] : [1, 2, 3];
}
export const playerCounts = (square: boolean) => (square ? [1, 2, 4] : [1, 3]);

// A name as one word of a line: at most five characters as the game's
// names are, spaces as no-break spaces, "?" for nothing.
export function nameWord(name: string): string {
  const clean = Array.from(name.replace(/[\u0000-\u001f\u007f-\u009f\u200b-\u200f\u2028-\u202e\u2060-\u206f]/g, "").trim())
    .slice(0, 5)
    .join("")
    .replace(/ /g, "\u00a0");
  return clean === "" ? "?" : clean.toUpperCase();
}

// A code as typed: capitals and digits only, as the host compares it.
export function normalizeCode(typed: string): string {
  return typed.toUpperCase().replace(/[^0-9A-Z]/g, "");
}
export function formatCode(code: string): string {
  const c = normalizeCode(code);
  const group = c.length === 12 ? 4 : 5;
  const parts: string[] = [];
  for (let i = 0; i < c.length; i += group) parts.push(c.slice(i, i + group));
  return parts.join("-");
}
