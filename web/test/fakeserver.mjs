// A stand-in for the server of tables in the browser's tests: it serves the
// built client at / and speaks the protocol's lines at /ws, one line a text
// message, as docs/network.md gives them. It decides nothing a test looks
// at beyond what the lines say: its targets are a piece's steps and single
// jumps, and its computer takes the first of them.
import { createServer } from "node:http";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { randomBytes } from "node:crypto";
import { WebSocketServer } from "ws";

const types = { "index.html": "text/html; charset=utf-8", "app.js": "text/javascript; charset=utf-8",
  "style.css": "text/css; charset=utf-8" };

const squareCamp3 = [[16, 16], [15, 16], [14, 16], [13, 16], [16, 15], [15, 15], [14, 15], [13, 15], [16, 14],
  [15, 14], [14, 14], [16, 13], [15, 13], [12, 16], [12, 15], [13, 14], [14, 13], [15, 12], [16, 12]];
const starCamp4 = [[7, 1], [7, 2], [8, 2], [6, 3], [7, 3], [8, 3], [6, 4], [7, 4], [8, 4], [9, 4], [5, 5], [6, 5],
  [7, 5], [8, 5], [9, 5]];
const starRuns = [[7, 7], [7, 8], [6, 8], [6, 9], [1, 13], [2, 13], [2, 12], [3, 12], [3, 11], [3, 12], [2, 12],
  [2, 13], [1, 13], [6, 9], [6, 8], [7, 8], [7, 7]];

function start(square, players) {
  const at = new Map();
  if (square) {
    const n = players === 4 ? 13 : 19;
    const seats = players === 1 ? [1] : players === 2 ? [1, 3] : [1, 2, 3, 4];
    const camp = (s, [x, y]) => (s === 1 ? [17 - x, 17 - y] : s === 2 ? [x, 17 - y] : s === 4 ? [17 - x, y] : [x, y]);
    for (const s of seats) for (const c of squareCamp3.slice(0, n)) at.set(String(camp(s, c)), s);
  } else {
    const seats = players === 1 ? [1] : [1, 2, 3];
    const camp = (s, [x, y]) => (s === 1 ? [x, 18 - y] : s === 2 ? [x - 4, 10 - y] : [x + 4, 10 - y]);
    for (const s of seats) for (const c of starCamp4) at.set(String(camp(s, c)), s);
  }
  return at;
}
function onBoard(square, [x, y]) {
  if (square) return x >= 1 && x <= 16 && y >= 1 && y <= 16;
  const run = starRuns[y - 1];
  return run !== undefined && x >= run[0] && x <= run[1];
}
function directions(square, y) {
  if (square) return [[-1, -1], [0, -1], [1, -1], [-1, 0], [1, 0], [-1, 1], [0, 1], [1, 1]];
  // Odd rows lie half a cell right of the even ones.
  const o = y % 2 === 1 ? 0 : -1;
  return [[o, -1], [o + 1, -1], [-1, 0], [1, 0], [o, 1], [o + 1, 1]];
}
// Step i from a cell: the same direction on either board whatever the row.
function step(square, [x, y], i) {
  const [dx, dy] = directions(square, y)[i];
  return [x + dx, y + dy];
}
export function fakeTargets(table, from) {
  const out = [];
  for (let i = 0; i < directions(table.square, from[1]).length; ++i) {
    const n = step(table.square, from, i);
    if (!onBoard(table.square, n)) continue;
    if (!table.pieces.has(String(n))) {
      out.push(n);
      continue;
    }
    const e = step(table.square, n, i);
    if (onBoard(table.square, e) && !table.pieces.has(String(e))) out.push(e);
  }
  return out.sort((a, b) => a[1] - b[1] || a[0] - b[0]);
}

const normalizeCode = (typed) => typed.toUpperCase().replace(/[^0-9A-Z]/g, "");
const code = () => {
  const letters = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
  return Array.from(randomBytes(12), (b) => letters[b % 32]).join("");
};

// Several of them make one lobby when they share `tables`: each table is
// held by the server that opened it (`owner`, HOST:PORT), the others answer
// a join or a watch of it `moved OWNER`, and `servers()` lists them after
// the lobby's greeting. With `origins()` a page of another origin than the
// server's own (or one of those) is refused its WebSocket, as --web-origin
// does.
// `movedFor(code)`, where it gives an address, sends a join or a watch of
// that code there whatever holds it (servers that send in a ring).
export async function startFakeServer(webDir, { port = 0, host = "127.0.0.1", tables = new Map(), servers,
  origins, movedFor } = {}) {
  const log = [];
  let self = "";
  let refusedOrigins = 0;
  const http = createServer((req, res) => {
    const path = req.url === "/" ? "index.html" : (req.url ?? "").slice(1);
    if (!Object.hasOwn(types, path)) {
      res.writeHead(404).end();
      return;
    }
    // A page of one lobby's server connects to the others too.
    const others = servers ? servers().map((a) => ` ws://${a}`).join("") : "";
    res.writeHead(200, { "content-type": types[path],
      "content-security-policy": `default-src 'self'; connect-src 'self'${others}` });
    res.end(readFileSync(join(webDir, path)));
  });
  const verifyClient = origins && ((info) => {
    const ok = !info.origin || info.origin === `http://${self}` || origins().includes(info.origin);
    if (!ok) ++refusedOrigins;
    return ok;
  });
  const wss = new WebSocketServer({ server: http, path: "/ws", verifyClient });

  const send = (c, line) => {
    log.push(`> ${c.name} ${line}`);
    if (c.ws.readyState === 1) c.ws.send(line);
  };
  const everyone = (t, line) => {
    for (const c of t.conns) send(c, line);
  };
  const seatsOf = (t) => (t.square ? (t.players === 1 ? [1] : t.players === 2 ? [1, 3] : [1, 2, 3, 4])
    : t.players === 1 ? [1] : [1, 2, 3]);
  const free = (t) => seatsOf(t).filter((s) => !t.computer[s] && !t.token[s]).length;
  const sendGame = (t, c) => {
    send(c, `board ${t.square ? "square" : "star"}`);
    send(c, `players ${t.players}`);
    for (const s of seatsOf(t)) if (t.computer[s]) send(c, `computer ${s} ${t.computer[s]}`);
    for (const s of seatsOf(t)) if (t.names[s]) send(c, `name ${s} ${t.names[s]}`);
    for (const e of t.events) send(c, e);
    send(c, "ready");
    if (t.turn) send(c, `turn ${t.turn}`);
  };
  const nextTurn = (t) => {
    const seats = seatsOf(t);
    t.turn = seats[(seats.indexOf(t.turn) + 1) % seats.length];
    everyone(t, `turn ${t.turn}`);
    if (t.computer[t.turn]) {
      for (const [k, s] of t.pieces)
        if (s === t.turn) {
          const from = k.split(",").map(Number);
          const to = fakeTargets(t, from)[0];
          if (to) return play(t, from, to);
        }
    }
  };
  const play = (t, from, to) => {
    t.pieces.delete(String(from));
    t.pieces.set(String(to), t.turn);
    const line = `move ${t.turn} ${from[0]} ${from[1]} ${to[0]} ${to[1]}`;
    t.events.push(line);
    everyone(t, line);
    nextTurn(t);
  };
  const seat = (t, c, s, token) => {
    c.table = t;
    c.seat = s;
    t.token[s] = token;
    t.names[s] = c.name;
    t.conn[s] = c;
    t.conns.add(c);
    send(c, `welcome ${s} ${token}`);
    sendGame(t, c);
    for (const o of t.conns) if (o !== c) send(o, `joined ${s} ${c.name}`);
    if (!t.turn && free(t) === 0) {
      t.turn = seatsOf(t)[seatsOf(t).length - 1];
      nextTurn(t);
    }
  };

  // One account, its rated games and one archived game, as the real
  // server's archive would answer them.
  const accounts = new Map([["alice", { name: "Alice", password: "heslo123" }]]);
  const sessions = new Map();
  const archived = ["# Gubra", "board square", "players 2", "name 1 Alice", "name 3 bob", "3 2 5 4",
    "15 14 13 12", "4 3 6 5"];
  const accountLine = (c, w, line) => {
    if (w[0] === "login" && w.length === 3) {
      const a = accounts.get(w[1].toLowerCase());
      if (!a || a.password !== w[2]) return send(c, "refused login");
      const token = randomBytes(24).toString("base64url");
      sessions.set(token, a);
      c.account = a;
      return send(c, `account ${a.name} ${token}`);
    }
    if (w[0] === "session" && w.length === 2) {
      const a = sessions.get(w[1]);
      if (!a) return send(c, "refused session");
      c.account = a;
      return send(c, `account ${a.name} ${w[1]}`);
    }
    if (line === "logout") {
      for (const [t, a] of sessions) if (a === c.account) sessions.delete(t);
      c.account = undefined;
      return send(c, "loggedout");
    }
    if (w[0] === "profile" && w.length === 2) {
      const a = accounts.get(w[1].toLowerCase());
      if (!a) return send(c, "refused account");
      send(c, "rating square/2 1662/291 3");
      send(c, "rating star/3 1530/60 12");
      return send(c, `profile ${a.name}`);
    }
    if (w[0] === "games" && (w.length === 2 || w.length === 3)) {
      const a = accounts.get(w[1].toLowerCase());
      if (!a) return send(c, "refused account");
      send(c, `played 41 square/2 rated 1767300000 1 ${a.name} 1 1500/350:1662/291 3 bob 2 1500/350:1338/291`);
      return send(c, `games ${a.name} 1`);
    }
    if (w[0] === "game" && w.length === 2) {
      if (w[1] !== "41") return send(c, "refused game");
      send(c, `game 41 ${archived.length}`);
      for (const l of archived) send(c, `gameline ${l}`);
      return;
    }
    if (w[0] === "top" && w.length === 2) {
      send(c, "ranked 1 Alice 1712/64 31");
      return send(c, `top ${w[1]} 1`);
    }
    return false;
  };
  const lobbyLine = (c, w, line) => {
    if (accountLine(c, w, line) !== false) return;
    if (w[0] === "open" && w.includes("rated") && !c.account) return send(c, "refused rated");
    if (line === "list") {
      for (const t of tables.values())
        if (t.listed)
          send(c, `table ${t.code.replace(/(....)(....)(....)/, "$1-$2-$3")} ${t.square ? "square" : "star"} ${t.players} ${free(t)} ${t.watchers.length} ${t.turn ? "playing" : "waiting"}`);
      return send(c, "listed");
    }
    if (w[0] === "open" && w.length >= 3) {
      const t = { code: code(), square: w[1] === "square", players: Number(w[2]), listed: w.includes("public"),
        computer: [0, 0, 0, 0, 0], token: ["", "", "", "", ""], names: ["", "", "", "", ""], conn: [],
        conns: new Set(), watchers: [], events: [], turn: 0, owner: self };
      for (let i = 3; i < w.length; ++i) if (w[i] === "computer") t.computer[Number(w[i + 1])] = Number(w[i + 2]);
      t.pieces = start(t.square, t.players);
      tables.set(t.code, t);
      send(c, `opened ${t.code.replace(/(....)(....)(....)/, "$1-$2-$3")}`);
      return seat(t, c, seatsOf(t).find((s) => !t.computer[s]), randomBytes(12).toString("hex"));
    }
    const t = tables.get(normalizeCode(w[1] ?? ""));
    const elsewhere = (w[0] === "join" || w[0] === "watch") &&
      (movedFor?.(normalizeCode(w[1] ?? "")) ?? (t && t.owner !== self ? t.owner : undefined));
    if (elsewhere) {
      send(c, `moved ${elsewhere}`);
      return c.ws.close();
    }
    if (w[0] === "join") {
      if (!t) return send(c, "refused code");
      if (w[2]) {
        const s = t.token.indexOf(w[2]);
        if (s < 1) return send(c, "refused token");
        t.conn[s]?.ws.terminate();
        return seat(t, c, s, w[2]);
      }
      const s = seatsOf(t).find((p) => !t.computer[p] && !t.token[p]);
      if (!s) return send(c, "refused full");
      return seat(t, c, s, randomBytes(12).toString("hex"));
    }
    if (w[0] === "watch") {
      if (!t) return send(c, "refused code");
      c.table = t;
      c.seat = 0;
      t.watchers.push(c);
      c.watcher = t.watchers.length;
      send(c, `watching ${w[1]}`);
      sendGame(t, c);
      for (const o of t.conns) send(o, `watcher ${c.watcher} ${c.name}`);
      t.conns.add(c);
      return;
    }
    send(c, "illegal line");
  };
  const tableLine = (c, w, line) => {
    const t = c.table;
    if (w[0] === "say") return everyone(t, `said ${c.seat || `w${c.watcher}`} ${line.slice(4).slice(0, 120)}`);
    if (w[0] === "targets" && w.length === 3) {
      const from = [Number(w[1]), Number(w[2])];
      const cells = c.seat === t.turn && t.pieces.get(String(from)) === c.seat ? fakeTargets(t, from) : [];
      return send(c, ["targets", ...from, ...cells.flat()].join(" "));
    }
    if (w[0] === "move" && w.length === 5) {
      if (c.seat !== t.turn) return send(c, "illegal turn");
      const [fx, fy, tx, ty] = w.slice(1).map(Number);
      if (t.pieces.get(String([fx, fy])) !== c.seat) return send(c, "illegal piece");
      if (!fakeTargets(t, [fx, fy]).some(([x, y]) => x === tx && y === ty)) {
        send(c, "illegal move");
        return send(c, `turn ${t.turn}`);
      }
      return play(t, [fx, fy], [tx, ty]);
    }
    // The real host hands the seat back at its next turn; here at once.
    if (line === "back" && c.seat && t.standIn?.[c.seat]) {
      t.standIn[c.seat] = false;
      return everyone(t, `back ${c.seat}`);
    }
    if (line === "rematch") {
      if (!t.over || !c.seat) return send(c, "illegal turn");
      return everyone(t, `rematch ${c.seat}`);
    }
    if (line === "pong") return;
    send(c, "illegal line");
  };

  wss.on("connection", (ws) => {
    const c = { ws, name: "", table: undefined, seat: 0 };
    ws.on("message", (data, binary) => {
      if (binary) return ws.close(1003);
      const line = data.toString();
      log.push(`< ${c.name || "?"} ${line}`);
      const w = line.split(" ");
      if (!c.name) {
        if (w[0] === "hello" && w[1] === "gubra" && (w[2] === "3" || w[2] === "2") && w.length === 4) {
          c.name = w[3];
          send(c, `lobby ${c.name}`);
          if (servers) send(c, `servers ${servers().join(" ")}`);
          return;
        }
        send(c, "refused greeting");
        return ws.close();
      }
      if (line === "bye") return ws.close();
      return c.table ? tableLine(c, w, line) : lobbyLine(c, w, line);
    });
    ws.on("close", () => {
      const t = c.table;
      if (!t || !t.conns.has(c)) return;
      t.conns.delete(c);
      if (c.seat && t.conn[c.seat] === c) {
        t.conn[c.seat] = undefined;
        everyone(t, `left ${c.seat}`);
      }
    });
  });

  await new Promise((ok) => http.listen(port, host, ok));
  const address = http.address();
  self = `${host}:${address.port}`;
  return {
    url: `http://${host}:${address.port}/`,
    address: self,
    get refusedOrigins() {
      return refusedOrigins;
    },
    log,
    tables,
    // Breaks every connection of a seat's player at the server's end.
    drop(seatNumber) {
      for (const t of tables.values()) t.conn[seatNumber]?.ws.terminate();
    },
    // The host's warning to a seat's player, a while before the computer
    // stands in for him.
    warn(seatNumber, seconds, reason) {
      for (const t of tables.values())
        for (const c of t.conns) if (c.seat === seatNumber) send(c, `standin ${seatNumber} ${seconds} ${reason}`);
    },
    // The computer stands in for a seat's player at every table.
    standIn(seatNumber, reason) {
      for (const t of tables.values()) {
        t.standIn = t.standIn ?? [];
        t.standIn[seatNumber] = true;
        everyone(t, `computer ${seatNumber} 2 ${reason}`);
      }
    },
    // Ends every table's game, its seats placed in turn order.
    finish() {
      for (const t of tables.values()) {
        seatsOf(t).forEach((s, i) => {
          t.events.push(`place ${s} ${i + 1}`);
          everyone(t, `place ${s} ${i + 1}`);
        });
        t.events.push("over");
        everyone(t, "over");
        t.turn = 0;
        t.over = true;
        // As the real server tells a rated table's game archived.
        everyone(t, "rated 1 1500/350 1662/290");
        everyone(t, "rated 3 1580/90 1541/88");
        everyone(t, "archived 17");
        everyone(t, "rematch");
      }
    },
    async close() {
      for (const c of wss.clients) c.terminate();
      wss.close();
      await new Promise((ok) => http.close(ok));
    },
  };
}
