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
  rated: boolean;
}
// RATING/DEVIATION, provisional ("?") while the deviation is over 110.
export interface Rating {
  rating: number;
  deviation: number;
}
export interface PlayedSeat {
  seat: number;
  name: string;
  place: number;
  before?: Rating;
  after?: Rating;
}
export interface PlayedGame {
  id: number;
  variant: string;
  rated: boolean;
  ended: number;
  seats: PlayedSeat[];
}
export const Variants = ["square/2", "square/4", "star/3"];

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
  | { kind: "account"; name: string; token: string }
  | { kind: "loggedout" }
  | { kind: "archived"; id: number }
  | { kind: "rated"; seat: number; before: Rating; after: Rating }
  | { kind: "played"; game: PlayedGame }
  | { kind: "games"; name: string; count: number }
  | { kind: "game"; id: number; lines: number }
  | { kind: "gameline"; text: string }
  | { kind: "ranked"; place: number; name: string; rating: Rating; games: number }
  | { kind: "top"; variant: string; count: number }
  | { kind: "rating"; variant: string; rating: Rating; games: number }
  | { kind: "profile"; name: string }
  | { kind: "moved"; address: string }
  | { kind: "servers"; addresses: string[] }
  | { kind: "other"; line: string };

const natural = /^(0|[1-9][0-9]{0,6})$/;
function num(word: string | undefined): number | undefined {
  return word !== undefined && natural.test(word) ? Number(word) : undefined;
}
// The archive's IDs and times: up to 15 digits.
function id(word: string | undefined): number | undefined {
  return word !== undefined && /^(0|[1-9][0-9]{0,14})$/.test(word) ? Number(word) : undefined;
}
export function readRating(word: string | undefined): Rating | undefined {
  const m = /^(0|[1-9][0-9]{0,6})\/(0|[1-9][0-9]{0,6})$/.exec(word ?? "");
  return m ? { rating: Number(m[1]), deviation: Number(m[2]) } : undefined;
}
export const ratingText = (r: Rating) => `${r.rating}${r.deviation > 110 ? "?" : ""}`;
function played(w: string[]): PlayedGame | undefined {
  const gameId = id(w[1]);
  const ended = id(w[4]);
  if (gameId === undefined || ended === undefined || !Variants.includes(w[2]) || (w[3] !== "rated" && w[3] !== "casual"))
    return undefined;
  if (w.length < 9 || (w.length - 5) % 4 !== 0 || w.length > 21) return undefined;
  const seats: PlayedSeat[] = [];
  for (let i = 5; i < w.length; i += 4) {
    const seat = seatOf(w[i]);
    const place = num(w[i + 2]);
    if (!seat || place === undefined || !w[i + 1]) return undefined;
    const s: PlayedSeat = { seat, name: w[i + 1], place };
    if (w[i + 3] !== "-") {
      const [b, a] = w[i + 3].split(":");
      s.before = readRating(b);
      s.after = readRating(a);
      if (!s.before || !s.after) return undefined;
    }
    seats.push(s);
  }
  return { id: gameId, variant: w[2], rated: w[3] === "rated", ended, seats };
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

// HOST:PORT as `moved` and `servers` carry it: a name, an IPv4 address or
// a bracketed IPv6 one, and a port of 1-65535 without leading zeros.
export function isServerAddress(word: string): boolean {
  const m = /^(\[[0-9A-Fa-f:.]{2,}\]|[A-Za-z0-9][A-Za-z0-9.-]{0,252}):([1-9][0-9]{0,4})$/.exec(word);
  return m !== null && Number(m[2]) <= 65535;
}
// Where the browser reaches a server of that address: ws:// or, on a
// page served over https, wss://.
export function socketUrl(address: string, secure: boolean): string {
  return `${secure ? "wss" : "ws"}://${address}/ws`;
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
      const rated = w.length === 8 && w[7] === "rated";
      if ((w.length !== 7 && !rated) || (w[2] !== "square" && w[2] !== "star")) return other;
      if (players === undefined || free === undefined || watchers === undefined) return other;
      return { kind: "table", row: { code: w[1], board: w[2], players, free, watchers, state: w[6], rated } };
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
    case "account":
      return w.length === 3 && w[1] && w[2] ? { kind: "account", name: w[1], token: w[2] } : other;
    case "loggedout":
      return w.length === 1 ? { kind: "loggedout" } : other;
    case "archived": {
      const n = id(w[1]);
      return n !== undefined && w.length === 2 ? { kind: "archived", id: n } : other;
    }
    case "rated": {
      const before = readRating(w[2]);
      const after = readRating(w[3]);
      return seat && before && after && w.length === 4 ? { kind: "rated", seat, before, after } : other;
    }
    case "played": {
      const game = played(w);
      return game ? { kind: "played", game } : other;
    }
    case "games": {
      const count = num(w[2]);
      return w.length === 3 && w[1] && count !== undefined ? { kind: "games", name: w[1], count } : other;
    }
    case "game": {
      const n = id(w[1]);
      const lines = num(w[2]);
      return w.length === 3 && n !== undefined && lines !== undefined ? { kind: "game", id: n, lines } : other;
    }
    case "gameline":
      return w.length >= 2 ? { kind: "gameline", text: rest(line, 1) } : other;
    case "ranked": {
      const place = num(w[1]);
      const rating = readRating(w[3]);
      const games = num(w[4]);
      return w.length === 5 && place !== undefined && w[2] && rating && games !== undefined
        ? { kind: "ranked", place, name: w[2], rating, games } : other;
    }
    case "top": {
      const count = num(w[2]);
      return w.length === 3 && Variants.includes(w[1]) && count !== undefined ? { kind: "top", variant: w[1], count } : other;
    }
    case "rating": {
      const rating = readRating(w[2]);
      const games = num(w[3]);
      return w.length === 4 && Variants.includes(w[1]) && rating && games !== undefined
        ? { kind: "rating", variant: w[1], rating, games } : other;
    }
    case "profile":
      return w.length === 2 && w[1] ? { kind: "profile", name: w[1] } : other;
    case "moved":
      return w.length === 2 && isServerAddress(w[1]) ? { kind: "moved", address: w[1] } : other;
    case "servers": {
      const addresses = w.slice(1);
      return addresses.length >= 1 && addresses.length <= 32 && addresses.every(isServerAddress)
        ? { kind: "servers", addresses } : other;
    }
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
  register: (name: string, password: string) => `register ${name} ${password}`,
  login: (name: string, password: string) => `login ${name} ${password}`,
  session: (token: string) => `session ${token}`,
  logout: () => "logout",
  games: (name: string, count?: number) => (count ? `games ${name} ${count}` : `games ${name}`),
  game: (gameId: number) => `game ${gameId}`,
  top: (variant: string) => `top ${variant}`,
  profile: (name: string) => `profile ${name}`,
};

export interface OpenChoice {
  square: boolean;
  players: number;
  listed: boolean;
  clockMinutes: number;
  clockSeconds: number;
  // computer[p]: the server's strength for seat p, 0 for a person.
  computer: number[];
  rated?: boolean;
}

export function openLine(o: OpenChoice): string {
  let line = `open ${o.square ? "square" : "star"} ${o.players}`;
  if (o.listed) line += " public";
  if (o.clockMinutes > 0) line += ` clock ${o.clockMinutes} ${o.clockSeconds}`;
  for (const p of seatsOf(o.square, o.players)) if (o.computer[p]) line += ` computer ${p} ${o.computer[p]}`;
  if (o.rated) line += " rated";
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
