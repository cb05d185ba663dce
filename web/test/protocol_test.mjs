// The browser's reading and writing of the protocol's lines, against the
// lines as docs/network.md gives them: a table of cases each way.
import { build } from "esbuild";
import { deepStrictEqual } from "node:assert";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const bundle = await build({ entryPoints: [join(here, "..", "src", "protocol.ts")], bundle: true, write: false,
  format: "esm", logLevel: "warning" });
const p = await import(`data:text/javascript;base64,${Buffer.from(bundle.outputFiles[0].text).toString("base64")}`);

const other = (line) => ({ kind: "other", line });
const reads = [
  ["table ABCD-EFGH-JKLM star 3 1 0 waiting", { kind: "table", row: { code: "ABCD-EFGH-JKLM", board: "star",
    players: 3, free: 1, watchers: 0, state: "waiting", rated: false } }],
  ["table ABCD-EFGH-JKLM square 2 1 0 waiting rated", { kind: "table", row: { code: "ABCD-EFGH-JKLM",
    board: "square", players: 2, free: 1, watchers: 0, state: "waiting", rated: true } }],
  ["table ABCD-EFGH-JKLM square 2 1 0 waiting fair", other("table ABCD-EFGH-JKLM square 2 1 0 waiting fair")],
  ["account Alice tok", { kind: "account", name: "Alice", token: "tok" }],
  ["account Alice", other("account Alice")],
  ["loggedout", { kind: "loggedout" }],
  ["archived 123456789012345", { kind: "archived", id: 123456789012345 }],
  ["archived 042", other("archived 042")],
  ["rated 3 1500/350 1662/291", { kind: "rated", seat: 3, before: { rating: 1500, deviation: 350 },
    after: { rating: 1662, deviation: 291 } }],
  ["rated 3 1500 1662/291", other("rated 3 1500 1662/291")],
  ["played 7 star/3 casual 0 1 EVA 1 - 2 Bob 2 1500/350:1520/300", { kind: "played", game: { id: 7,
    variant: "star/3", rated: false, ended: 0, seats: [{ seat: 1, name: "EVA", place: 1 }, { seat: 2, name: "Bob",
      place: 2, before: { rating: 1500, deviation: 350 }, after: { rating: 1520, deviation: 300 } }] } }],
  ["played 7 square/3 casual 0 1 EVA 1 -", other("played 7 square/3 casual 0 1 EVA 1 -")],
  ["played 7 star/3 casual 0 1 EVA 1", other("played 7 star/3 casual 0 1 EVA 1")],
  ["games Alice 2", { kind: "games", name: "Alice", count: 2 }],
  ["game 41 8", { kind: "game", id: 41, lines: 8 }],
  ["gameline name 1 A B", { kind: "gameline", text: "name 1 A B" }],
  ["ranked 1 Alice 1712/64 31", { kind: "ranked", place: 1, name: "Alice", rating: { rating: 1712, deviation: 64 },
    games: 31 }],
  ["top square/4 0", { kind: "top", variant: "square/4", count: 0 }],
  ["top hex/4 0", other("top hex/4 0")],
  ["rating star/3 1530/120 4", { kind: "rating", variant: "star/3", rating: { rating: 1530, deviation: 120 },
    games: 4 }],
  ["profile Alice", { kind: "profile", name: "Alice" }],
  ["table ABCD-EFGH-JKLM hex 3 1 0 waiting", other("table ABCD-EFGH-JKLM hex 3 1 0 waiting")],
  ["table ABCD square 2 1", other("table ABCD square 2 1")],
  ["welcome 3 tok", { kind: "welcome", seat: 3, token: "tok" }],
  ["welcome 5 tok", other("welcome 5 tok")],
  ["move 1 3 2 5 4", { kind: "move", seat: 1, move: { from: [3, 2], to: [5, 4] } }],
  ["move 1 03 2 5 4", other("move 1 03 2 5 4")],
  ["move 1 3 2 5", other("move 1 3 2 5")],
  ["name 3 A B", { kind: "name", seat: 3, text: "A B" }],
  ["colour 2 00ff00", { kind: "colour", seat: 2, rgb: "00ff00" }],
  ["colour 2 green", other("colour 2 green")],
  ["computer 2 3", { kind: "computer", seat: 2, level: 3, reason: "" }],
  ["computer 2 2 away", { kind: "computer", seat: 2, level: 2, reason: "away" }],
  ["said w2 hello  world", { kind: "said", who: "w2", text: "hello  world" }],
  ["said 1 ", { kind: "said", who: "1", text: "" }],
  ["clock 1 1000 - 5000 -", { kind: "clock", running: 1, left: [1000, -1, 5000, -1] }],
  ["clock 1 1000 -", other("clock 1 1000 -")],
  ["targets 5 2 6 1 6 2", { kind: "targets", from: [5, 2], cells: [[6, 1], [6, 2]] }],
  ["targets 5 2", { kind: "targets", from: [5, 2], cells: [] }],
  ["targets 5 2 6", other("targets 5 2 6")],
  ["rematch", { kind: "rematch", seat: 0 }],
  ["rematch 3", { kind: "rematch", seat: 3 }],
  ["standin 1 60 time", { kind: "standin", seat: 1, seconds: 60, reason: "time" }],
  ["ended limit", { kind: "ended", reason: "limit" }],
  ["watcher 2 EVA", { kind: "watcher", number: 2, name: "EVA" }],
  ["something new 1 2", other("something new 1 2")],
];
for (const [line, want] of reads) deepStrictEqual(p.parseHostLine(line), want, line);

const open = (o) => p.openLine({ square: true, players: 2, listed: false, clockMinutes: 0, clockSeconds: 0,
  computer: [0, 0, 0, 0, 0], ...o });
const writes = [
  [open({}), "open square 2"],
  [open({ listed: true, computer: [0, 0, 0, 2, 0] }), "open square 2 public computer 3 2"],
  // A seat that takes no part is never named, as the window's dialog does.
  [open({ computer: [0, 0, 3, 0, 0] }), "open square 2"],
  [open({ square: false, players: 3, clockMinutes: 10, clockSeconds: 5, computer: [0, 0, 2, 3, 0] }),
    "open star 3 clock 10 5 computer 2 2 computer 3 3"],
  [open({ listed: true, rated: true }), "open square 2 public rated"],
  [p.Say.login("Alice", "heslo123"), "login Alice heslo123"],
  [p.Say.register("Alice", "heslo123"), "register Alice heslo123"],
  [p.Say.session("tok"), "session tok"],
  [p.Say.logout(), "logout"],
  [p.Say.games("Alice", 20), "games Alice 20"],
  [p.Say.game(41), "game 41"],
  [p.Say.top("star/3"), "top star/3"],
  [p.Say.profile("Alice"), "profile Alice"],
  [p.ratingText({ rating: 1662, deviation: 111 }), "1662?"],
  [p.ratingText({ rating: 1662, deviation: 110 }), "1662"],
  [p.Say.hello("bob"), "hello gubra 3 BOB"],
  [p.Say.hello("  "), "hello gubra 3 ?"],
  [p.Say.hello("Alexandra"), "hello gubra 3 ALEXA"],
  [p.Say.hello("a b"), "hello gubra 3 A\u00a0B"],
  [p.Say.join("ABCD-EFGH-JKLM", "tok"), "join ABCD-EFGH-JKLM tok"],
  [p.Say.move({ from: [3, 2], to: [5, 4] }), "move 3 2 5 4"],
  [p.Say.targets([13, 5]), "targets 13 5"],
  [p.normalizeCode(" abcd-efgh jklm "), "ABCDEFGHJKLM"],
  [p.formatCode("abcdefghjklm"), "ABCD-EFGH-JKLM"],
  [p.formatCode("K7P2QX9M4T"), "K7P2Q-X9M4T"],
];
for (const [got, want] of writes) deepStrictEqual(got, want);
console.log(`protocol: passed`);
