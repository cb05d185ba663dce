// The browser's client: the lobby, a table, and the connection that keeps
// coming back to its seat by itself with the token it was given.
import { cellName, key } from "./board";
import { drawBoard, pieceColour, playerName } from "./boardview";
import { Accounts } from "./account";
import { Connection } from "./connection";
import { Game } from "./game";
import { language, ordinal, pickLanguage, setLanguage, tr, type Lang } from "./i18n";
import { askTable, drawTables, h } from "./lobby";
import { formatCode, normalizeCode, parseHostLine, ratingText, Say, socketUrl, type Cell, type HostLine, type TableRow } from "./protocol";

const $ = <T extends HTMLElement>(id: string) => document.getElementById(id) as T;
// A text set again unchanged still makes the page lay out anew.
const setText = (e: Element, text: string) => {
  if (e.textContent !== text) e.textContent = text;
};

// Where the browser sits, kept so that a reload or a broken line comes back.
interface Seat {
  code: string;
  token?: string;
  watch?: boolean;
  // Left by the player: the token is kept for sitting there again, but
  // nothing joins by itself.
  left?: boolean;
}
const store = {
  get seat(): Seat | undefined {
    try {
      const s = JSON.parse(localStorage.getItem("gubra.seat") ?? "null");
      return s && typeof s.code === "string" ? s : undefined;
    } catch {
      return undefined;
    }
  },
  set seat(s: Seat | undefined) {
    if (s) localStorage.setItem("gubra.seat", JSON.stringify(s));
    else localStorage.removeItem("gubra.seat");
  },
};

interface ChatLine {
  who: string;
  text: string;
  note?: boolean;
}

class App {
  private conn: Connection;
  private game = new Game();
  private phase: "connecting" | "lobby" | "table" = "connecting";
  private tables: TableRow[] = [];
  private incoming: TableRow[] = [];
  private listing = false;
  private listTimer: number | undefined;
  private mySeat = 0;
  private watching = false;
  private watchers = new Map<number, string>();
  private selected: Cell | undefined;
  private targets: Cell[] = [];
  // The host's answers for this position: each piece is asked about once,
  // however often it is selected, since every request counts against the
  // connection's allowance.
  private known = new Map<string, Cell[]>();
  private chat: ChatLine[] = [];
  // The rating changes told since the last game's archive, each as shown.
  private rated: string[] = [];
  private note = "";
  private retriedWithoutToken = false;
  private pending = false;
  private rendering = false;
  private announcements: string[] = [];
  private drawn = "";
  private placesDrawn = "";
  private movesDrawn = { names: "", count: 0 };
  private chatDrawn: { lines: ChatLine[]; count: number } = { lines: [], count: -1 };
  private backSent = false;
  // The host's warning before the computer stands in, counted down while
  // it is still his turn.
  private warning: { since: number; seconds: number; reason: string } | undefined;
  private accounts: Accounts;
  private readonly secure = location.protocol === "https:";
  private readonly home = socketUrl(location.host, this.secure);
  // The servers' `moved` followed since the last seat or watch: servers
  // that send each other a table in a ring are left after a few.
  private hops = 0;
  // A note that the lobby's greeting leaves standing: why the table was not
  // reached, or where it went.
  private noteStays = false;

  constructor() {
    this.conn = new Connection(this.home, {
      opened: () => this.conn.send(Say.hello(this.name())),
      line: (l) => this.onLine(l),
      broke: (url, unopened) => {
        this.listing = false;
        this.hops = 0;
        // The board takes no move until the host has told it again where
        // the game stands: a move sent now would be lost with the line.
        this.game.ready = false;
        // Another server of the lobby that never let the page in: down, or
        // its origin check does not take this page's.
        if (unopened && url !== this.home)
          this.setNote(tr("Server %1 se z této stránky nedá zastihnout; zkouším další…", this.address(url)));
        else this.setNote(tr("Spojení se serverem se přerušilo; zkouším se připojit znovu…"));
      },
    });
    this.accounts = new Accounts((line) => this.send(line), () => this.schedule());
    $<HTMLInputElement>("name").value = localStorage.getItem("gubra.name") ?? "";
    $<HTMLFormElement>("greet").onsubmit = (e) => {
      e.preventDefault();
      localStorage.setItem("gubra.name", this.name());
      this.phase = "connecting";
      this.conn.connect();
    };
    $("refresh").onclick = () => this.askList();
    $("open").onclick = () =>
      askTable($<HTMLDialogElement>("open-dialog"), (o) => {
        this.send(Say.open(o));
      });
    $<HTMLFormElement>("private").onsubmit = (e) => {
      e.preventDefault();
      const code = normalizeCode($<HTMLInputElement>("code").value);
      if (code) this.sit(code, (e.submitter as HTMLButtonElement | null)?.value === "watch");
    };
    $<HTMLFormElement>("say").onsubmit = (e) => {
      e.preventDefault();
      const input = $<HTMLInputElement>("say-text");
      const text = input.value.trim();
      if (text) this.send(Say.say(text));
      input.value = "";
    };
    $("rematch").onclick = () => this.send(Say.rematch());
    $("leave").onclick = () => this.leave();
    $("lang").onclick = () => {
      const next: Lang = language() === "cs" ? "en" : "cs";
      localStorage.setItem("gubra.lang", next);
      setLanguage(next);
      this.render();
    };
    window.setInterval(() => this.drawClocks(), 1000);
    this.render();
    this.conn.connect();
  }

  private address(url: string) {
    return url.replace(/^wss?:\/\//, "").replace(/\/ws$/, "");
  }

  // A `moved`: the table is held by another server, and the same greeting
  // and request go there. Never away from a game that runs here.
  private moved(address: string) {
    if (this.phase === "table" && this.game.ready) return;
    // A list still coming from the old connection never comes.
    this.listing = false;
    if (++this.hops > 3) {
      this.hops = 0;
      // Nothing joins by itself any more; sitting down again tries anew.
      const kept = store.seat;
      if (kept) store.seat = { ...kept, left: true };
      this.conn.goHome();
      this.phase = "connecting";
      this.noteStays = true;
      this.setNote(tr("Servery posílaly připojení ke stolu stále jinam a nikde hru nenabídly (naposledy na %1).",
        address));
      return;
    }
    const text = tr("Stůl vede jiný server; připojuji se k němu na %1.", address);
    this.noteStays = true;
    this.setNote(text);
    this.addNote(text);
    this.conn.moveTo(socketUrl(address, this.secure));
  }

  private name() {
    return this.accounts.guestName($<HTMLInputElement>("name").value);
  }
  private send(line: string) {
    this.conn.send(line);
  }
  private setNote(text: string) {
    this.note = text;
    this.schedule();
  }
  private announce(text: string) {
    this.announcements.push(text);
    this.schedule();
  }

  private askList() {
    if (this.phase !== "lobby" || this.listing) return;
    this.listing = true;
    this.incoming = [];
    this.send(Say.list());
  }

  private sit(code: string, watch: boolean) {
    const kept = store.seat;
    const token = kept && normalizeCode(kept.code) === normalizeCode(code) && !kept.watch ? kept.token : undefined;
    store.seat = { code, token, watch };
    this.retriedWithoutToken = false;
    this.send(watch ? Say.watch(code) : Say.join(code, token));
  }

  private leave() {
    const kept = store.seat;
    store.seat = kept && !kept.watch ? { ...kept, left: true } : undefined;
    this.send(Say.bye());
    this.phase = "connecting";
    this.mySeat = 0;
    this.conn.connect();
  }

  private onLine(text: string) {
    const l = parseHostLine(text);
    if (l.kind === "ping") return this.send(Say.pong());
    if (this.accounts.line(l)) {
      this.schedule();
      return;
    }
    if (this.game.apply(l, performance.now())) this.gameLine(l);
    else this.otherLine(l);
    if (this.game.ready && this.phase === "table") this.renderNow();
    else this.schedule();
  }

  private gameLine(l: HostLine) {
    const live = this.game.ready;
    switch (l.kind) {
      case "board":
        this.movesDrawn = { names: "", count: 0 };
        this.known.clear();
        this.watchers.clear();
        this.selected = undefined;
        this.targets = [];
        break;
      case "move":
        this.known.clear();
        this.selected = undefined;
        this.targets = [];
        if (live) this.announce(tr("%1 táhl %2.", playerName(this.game, l.seat), `${cellName(l.move.from)}-${cellName(l.move.to)}`));
        break;
      case "turn":
        this.known.clear();
        if (live && l.seat === this.mySeat) this.announce(tr("Jste na tahu."));
        break;
      case "resign":
        if (live) this.addNote(tr("%1 vzdal.", playerName(this.game, l.seat)));
        break;
      case "place":
        if (live) this.addNote(tr("Na %1. místě se umístil %2.", ordinal(l.place), playerName(this.game, l.seat)));
        break;
      case "over":
        if (live) this.addNote(tr("Hra skončila."));
        break;
      case "ended":
        this.addNote(tr(l.reason === "limit" ? "Hra dosáhla hranice 10 000 tahů a skončila." : "Hostitel hru ukončil."));
        break;
      case "computer":
        if (live && l.reason && l.seat === this.mySeat) {
          const words: Record<string, string> = { away: "Za vás hraje počítač: byli jste pryč déle než 2 minuty.",
            slow: "Za vás hraje počítač: 5 minut jste netáhli.", time: "Za vás hraje počítač: došel vám čas." };
          this.addNote(tr(words[l.reason] ?? "Za vás hraje počítač."));
          this.setNote(tr("Klepněte na desku a ve svém příštím tahu hrajete zase vy."));
        } else if (live && l.reason) {
          const words: Record<string, string> = { away: "Za hráče %1 hraje počítač: hráč odešel.",
            slow: "Za hráče %1 hraje počítač: 5 minut netáhl.", time: "Za hráče %1 hraje počítač: došel mu čas." };
          this.addNote(tr(words[l.reason] ?? "Za hráče %1 hraje počítač.", playerName(this.game, l.seat)));
        } else if (live) {
          this.addNote(tr("Hostitel dal místo hráče %1 počítači.", playerName(this.game, l.seat)));
        }
        break;
      case "back":
        if (l.seat === this.mySeat) this.backSent = false;
        if (live && l.seat === this.mySeat) this.setNote(tr("Hrajete zase vy."));
        else if (live) this.addNote(tr("Hráč %1 je zpět a hraje zase sám.", playerName(this.game, l.seat)));
        break;
      case "joined":
        if (live) this.addNote(tr("%1 přisedl.", playerName(this.game, l.seat)));
        break;
      case "left":
        if (live) this.addNote(tr("Hráč %1 se odpojil, jeho místo čeká.", playerName(this.game, l.seat)));
        break;
      case "rematch":
        if (live && l.seat) this.addNote(tr("%1 chce odvetu.", playerName(this.game, l.seat)));
        break;
      default:
        break;
    }
  }

  private addNote(text: string) {
    this.chat.push({ who: "", text, note: true });
    this.announce(text);
  }

  private otherLine(l: HostLine) {
    switch (l.kind) {
      case "lobby": {
        this.conn.answered();
        if (!this.noteStays) this.note = "";
        this.noteStays = false;
        // A kept session logs in first: the seat is taken under the account.
        if (this.accounts.entered(() => this.inLobby())) return;
        return this.inLobby();
      }
      case "table":
        this.incoming.push(l.row);
        return;
      case "listed":
        this.tables = this.incoming;
        this.listing = false;
        return;
      case "moved":
        return this.moved(l.address);
      case "servers":
        this.conn.knowServers(l.addresses.map((a) => socketUrl(a, this.secure)));
        return;
      default:
        return this.tableLine(l);
    }
  }

  private inLobby() {
    const kept = store.seat;
    if (kept && !kept.left) {
      this.send(kept.watch ? Say.watch(kept.code) : Say.join(kept.code, kept.token));
      return;
    }
    this.phase = "lobby";
    this.conn.greeted();
    this.askList();
    window.clearInterval(this.listTimer);
    this.listTimer = window.setInterval(() => this.askList(), 15000);
    this.schedule();
  }

  private tableLine(l: HostLine) {
    switch (l.kind) {
      case "opened":
        store.seat = { code: normalizeCode(l.code) };
        this.chat = [{ who: "", text: tr("Kód vašeho stolu: %1 (pošlete ho přátelům; připojí se k němu zde nebo v „Připojit se k síťové hře…“)", formatCode(l.code)), note: true }];
        return;
      case "welcome": {
        const kept = store.seat;
        if (kept) store.seat = { code: kept.code, token: l.token };
        // Come from the lobby, the table's chat starts with the notes the
        // opening gave; a rejoin or a rematch keeps what was said.
        if (this.phase !== "table") this.chat = this.chat.filter((c) => c.note);
        this.mySeat = l.seat;
        this.watching = false;
        this.enterTable();
        return;
      }
      case "watching":
        store.seat = { code: normalizeCode(l.code), watch: true };
        this.mySeat = 0;
        this.watching = true;
        this.enterTable();
        return;
      case "refused":
        return this.refused(l.reason);
      case "illegal":
        if (this.phase === "table" && l.reason !== "line")
          this.setNote(tr("Hostitel tah nepřijal (%1), táhněte znovu.", l.reason));
        return;
      case "said":
        this.chat.push({ who: this.who(l.who), text: l.text });
        this.announce(`${this.who(l.who)}: ${l.text}`);
        return;
      case "watcher":
        this.watchers.set(l.number, l.name);
        this.chat.push({ who: "", text: tr("%1 se dívá.", l.name), note: true });
        return;
      case "standin":
        if (l.seat === this.mySeat) {
          this.warning = { since: performance.now(), seconds: l.seconds, reason: l.reason };
          this.setNote(this.warningText(l.reason, l.seconds));
        }
        return;
      case "targets":
        this.known.set(key(l.from), l.cells);
        if (this.selected && key(l.from) === key(this.selected)) this.targets = l.cells;
        return;
      case "closing":
        this.setNote(tr("Server skončil; zkouším se připojit znovu…"));
        return;
      case "unsaved":
        this.addNote(tr("tuto hru už nelze na serveru uložit"));
        return;
      case "rated":
        if (this.rated.length < 4)
          this.rated.push(`${playerName(this.game, l.seat)} ${ratingText(l.before)} → ${ratingText(l.after)}`);
        return;
      case "archived": {
        // Said once the game is kept, with the ratings it changed.
        let text = tr("Hra je uložena v archivu serveru pod číslem %1.", l.id);
        if (this.rated.length) text += " " + tr("Nová hodnocení: %1.", this.rated.join(", "));
        this.rated = [];
        this.addNote(text);
        this.setNote(text);
        return;
      }
      default:
        return;
    }
  }

  private refused(reason: string) {
    if (reason !== "rated" && this.accounts.refused(reason)) return;
    const kept = store.seat;
    // Coming back to the table, a server of the lobby that cannot seat
    // anybody now (its store away, its places taken) gives way to another.
    if (this.phase === "table" && !this.game.ready && this.conn.severalServers && (reason === "full" || reason === "busy")) {
      this.conn.skip();
      return;
    }
    if (reason === "token" && kept && kept.token && !this.retriedWithoutToken) {
      this.retriedWithoutToken = true;
      store.seat = { code: kept.code };
      this.send(Say.join(kept.code));
      this.setNote(tr("Hostitel už nezná vaše dřívější místo; připojujete se znovu jako nový hráč."));
      return;
    }
    const words: Record<string, string> = {
      code: "Hostitel připojení odmítl: špatný kód hry.",
      full: "Hostitel připojení odmítl: žádné místo ve hře není volné.",
      locked: "Hostitel připojení odmítl: z této adresy přišlo příliš mnoho chybných pokusů, zkuste to znovu za minutu.",
      tables: "Server nový stůl nezaložil: má jich už nejvíc, kolik smí, nebo jich z této adresy je otevřeno nejvíc.",
      rated: "U hodnoceného stolu hrají jen přihlášení hráči; přihlaste se v části „Účet a hry“.",
    };
    // A refusal leaves the connection in the lobby; the kept seat is no more.
    if (this.phase !== "table") store.seat = undefined;
    this.note = words[reason] ? tr(words[reason]) : tr("Hostitel připojení odmítl (důvod: %1).", reason);
    if (this.phase === "connecting") {
      this.phase = "lobby";
      this.askList();
    }
  }

  private who(word: string): string {
    if (word.startsWith("w")) {
      const n = Number(word.slice(1));
      return this.watchers.get(n) ?? tr("divák %1", n);
    }
    const seat = Number(word);
    return seat >= 1 && seat <= 4 ? playerName(this.game, seat) : word;
  }

  private enterTable() {
    this.phase = "table";
    this.hops = 0;
    this.conn.greeted();
    this.note = "";
    window.clearInterval(this.listTimer);
  }

  private myTurn() {
    return this.mySeat > 0 && this.game.turn === this.mySeat && this.game.ready && !this.game.standIn[this.mySeat];
  }

  private onCell(c: Cell) {
    if (this.mySeat && this.game.standIn[this.mySeat]) {
      // Once: the seat comes back at its next turn, as the host says.
      if (!this.backSent) this.send(Say.back());
      this.backSent = true;
      this.setNote(tr("Ve svém příštím tahu hrajete zase vy."));
      return;
    }
    if (!this.myTurn()) return;
    if (this.game.pieceAt(c) === this.mySeat) {
      if (this.selected && key(this.selected) === key(c)) {
        this.selected = undefined;
        this.targets = [];
      } else {
        this.selected = c;
        const known = this.known.get(key(c));
        this.targets = known ?? [];
        if (!known) this.send(Say.targets(c));
      }
      this.schedule();
      return;
    }
    if (!this.selected || !this.targets.some((t) => key(t) === key(c))) return;
    const move = { from: this.selected, to: c };
    const mine = [...this.game.moves].reverse().find((m) => m.seat === this.mySeat);
    if (mine && key(mine.move.to) === key(move.from) && key(mine.move.from) === key(move.to) &&
        !window.confirm(tr("Vráceným tahem se vzdáváte. Opravdu se vzdát?")))
      return;
    this.send(Say.move(move));
    this.warning = undefined;
    this.selected = undefined;
    this.targets = [];
    this.schedule();
  }

  // Live news at the table shows as it comes, not a frame later: it
  // changes a few cells and lines. The lines of one message are drawn
  // together; a game sent whole waits for the next frame.
  private renderNow() {
    if (this.rendering) return;
    this.rendering = true;
    queueMicrotask(() => {
      this.rendering = false;
      this.render();
    });
  }

  private schedule() {
    if (this.pending) return;
    this.pending = true;
    requestAnimationFrame(() => {
      this.pending = false;
      this.render();
    });
  }

  private render() {
    document.title = tr("Gubra");
    for (const e of document.querySelectorAll<HTMLElement>("[data-tr]")) setText(e, tr(e.dataset.tr ?? ""));
    for (const e of document.querySelectorAll<HTMLInputElement>("[data-tr-placeholder]"))
      e.placeholder = tr(e.dataset.trPlaceholder ?? "");
    setText($("lang"), language() === "cs" ? "English" : "Čeština");
    $("lang").setAttribute("lang", language() === "cs" ? "en" : "cs");
    setText($("note"), this.note);
    // A log of the last few: a screen reader says each one as it is added.
    const log = $("announce");
    for (const text of this.announcements) log.append(h("p", {}, text));
    while (log.childElementCount > 5) log.firstElementChild?.remove();
    this.announcements = [];
    const archived = this.accounts.archive !== undefined && this.phase !== "table";
    this.accounts.render();
    $("lobby").hidden = this.phase === "table" || archived;
    $("account").hidden = this.phase === "table" || archived;
    $("table").hidden = this.phase !== "table";
    if (archived) return;
    if (this.phase !== "table") {
      drawTables($("tables"), this.tables, (code) => this.sit(code, false), (code) => this.sit(code, true));
      $("tables-count").textContent = this.tables.length
        ? tr("Veřejné stoly: %1", this.tables.length) : tr("Na serveru není žádný veřejný stůl; založte svůj.");
      return;
    }
    this.renderTable();
  }

  private renderTable() {
    const g = this.game;
    const active = (c: Cell) =>
      this.myTurn() && (g.pieceAt(c) === this.mySeat || this.targets.some((t) => key(t) === key(c)));
    // The board is drawn again only when something on it changed, not for
    // every chat line or note.
    const drawn = JSON.stringify([g.geo.square, g.players, g.moves.length, g.names, g.colours, this.selected,
      this.targets, this.myTurn(), this.mySeat, language()]);
    if (drawn !== this.drawn) {
      this.drawn = drawn;
      drawBoard($<HTMLElement>("board") as unknown as SVGSVGElement, g,
        { selected: this.selected, targets: this.targets, active }, (c) => this.onCell(c));
    }
    const code = store.seat?.code ?? "";
    setText($("table-code"), `${tr("Kód")}: ${formatCode(code)}`);
    let status: string;
    if (g.over) status = tr("Hra skončila.");
    else if (g.ended) status = tr(g.ended === "limit" ? "Hra dosáhla hranice 10 000 tahů a skončila." : "Hostitel hru ukončil.");
    else if (!g.turn) status = tr("Čeká se na hráče.");
    else if (g.turn === this.mySeat && !g.standIn[this.mySeat]) status = tr("Jste na tahu.");
    else status = tr("Na tahu je %1.", playerName(g, g.turn));
    if (this.watching) status = `${tr("Díváte se.")} ${status}`;
    setText($("status"), status);
    if ($("status").dataset.turn !== String(g.turn)) $("status").dataset.turn = String(g.turn);
    const places = $("places");
    const seats = JSON.stringify([g.seats(), g.turn, g.places, g.resigned, g.computer, g.names, g.colours, language()]);
    if (seats !== this.placesDrawn) {
      this.placesDrawn = seats;
      places.replaceChildren();
      for (const seat of g.seats()) {
        const swatch = h("span", { className: "swatch" });
        swatch.style.background = pieceColour(g, seat);
        const bits: string[] = [];
        if (g.places[seat]) bits.push(tr("%1. místo", g.places[seat]));
        if (g.resigned[seat]) bits.push(tr("vzdal"));
        if (g.computer[seat]) bits.push(tr("počítač"));
        const li = h("li", { className: seat === g.turn ? "to-move" : "" }, swatch, ` ${playerName(g, seat)}`,
          h("span", { className: "info" }, bits.length ? ` (${bits.join(", ")})` : ""), h("span", { className: "clock" }));
        li.dataset.seat = String(seat);
        places.append(li);
      }
    }
    this.drawClocks();
    // The lists grow by their new lines alone, and scroll (which lays the
    // page out at once) only when they grew.
    const moves = $("moves");
    const moveLine = (m: (typeof g.moves)[number]) =>
      h("li", {}, `${playerName(g, m.seat)} ${cellName(m.move.from)}-${cellName(m.move.to)}`);
    const names = JSON.stringify([g.names, language()]);
    if (names !== this.movesDrawn.names || g.moves.length < this.movesDrawn.count) {
      moves.replaceChildren(...g.moves.map(moveLine));
      moves.scrollTop = moves.scrollHeight;
    } else if (g.moves.length > this.movesDrawn.count) {
      moves.append(...g.moves.slice(this.movesDrawn.count).map(moveLine));
      moves.scrollTop = moves.scrollHeight;
    }
    this.movesDrawn = { names, count: g.moves.length };
    if (this.chatDrawn.lines !== this.chat || this.chatDrawn.count !== this.chat.length) {
      this.chatDrawn = { lines: this.chat, count: this.chat.length };
      const log = $("chat-log");
      log.replaceChildren(...this.chat.slice(-200).map((c) =>
        h("li", { className: c.note ? "note" : "" }, c.who ? h("b", {}, `${c.who}: `) : "", c.text)));
      log.scrollTop = log.scrollHeight;
    }
    const rematch = $<HTMLButtonElement>("rematch");
    rematch.hidden = !(g.rematch && this.mySeat > 0);
    rematch.textContent = g.rematchAgreed[this.mySeat] ? tr("Odveta: čeká se na ostatní…") : tr("Odveta");
    rematch.disabled = g.rematchAgreed[this.mySeat];
  }

  private warningText(reason: string, seconds: number) {
    return tr(reason === "time" ? "Táhněte: za %1 s vám dojde čas a za vás začne hrát počítač."
      : "Táhněte: za %1 s za vás začne hrát počítač.", seconds);
  }

  private countDown(now: number) {
    const w = this.warning;
    if (!w) return;
    if (!this.myTurn()) {
      this.warning = undefined;
      return;
    }
    const left = Math.max(0, w.seconds - Math.floor((now - w.since) / 1000));
    if (left === 0) this.warning = undefined;
    const text = this.warningText(w.reason, left);
    if (text !== this.note) this.setNote(text);
  }

  private drawClocks() {
    if (this.phase !== "table") return;
    const now = performance.now();
    this.countDown(now);
    for (const li of document.querySelectorAll<HTMLElement>("#places li")) {
      const left = this.game.clockLeft(Number(li.dataset.seat), now);
      const s = Math.ceil(left / 1000);
      const span = li.querySelector(".clock");
      if (span) setText(span, left < 0 ? "" : ` ${Math.floor(s / 60)}:${String(s % 60).padStart(2, "0")}`);
    }
  }
}

setLanguage(pickLanguage(localStorage.getItem("gubra.lang"), navigator.languages ?? [navigator.language]));
new App();
