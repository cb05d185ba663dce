// The player's account at the server (log in, register, log out, the
// session kept instead of the password), a player's ratings and his games,
// a variant's leaderboard, and an archived game stepped through on a board
// of its own.
import { cellName } from "./board";
import { drawBoard, playerName } from "./boardview";
import { Game } from "./game";
import { tr } from "./i18n";
import { h } from "./lobby";
import { parseHostLine, ratingText, Say, Variants, type HostLine, type PlayedGame, type Rating } from "./protocol";

const $ = <T extends HTMLElement>(id: string) => document.getElementById(id) as T;
const SessionKey = "gubra.session";
const GuestNameKey = "gubra.name";
// As many of his games as a player is shown; the server sends at most 50.
const GamesShown = 20;
// The most lines an archived game may have: more than the longest game.
const MaxGameLines = 20000;

const variantNames: Record<string, string> = {
  "square/2": "čtverec, 2 hráči",
  "square/4": "čtverec, 4 hráči",
  "star/3": "hvězda, 3 hráči",
};
const refusals: Record<string, string> = {
  insecure: "Server přihlášení nepřijal: heslo ani přihlášení nejde po síti nešifrovaně; připojte se přes TLS (tls:adresa).",
  login: "Špatné jméno účtu nebo heslo.",
  session: "Přihlášení vypršelo; přihlaste se znovu heslem.",
  taken: "Účet s tímto jménem už existuje.",
  accountname: "Jméno účtu má 3 až 16 písmen bez diakritiky, číslic, „-“ nebo „_“.",
  password: "Heslo má 8 až 128 znaků bez mezer.",
  account: "Na serveru není účet s tímto jménem.",
  game: "Tato hra už v archivu serveru není.",
  rated: "U hodnoceného stolu hrají jen přihlášení hráči; přihlaste se v části „Účet a hry“.",
  store: "Server teď nemůže číst ani zapisovat svá data; zkuste to později.",
};

interface Archive {
  id: number;
  header: HostLine[];
  moves: { from: [number, number]; to: [number, number] }[];
  step: number;
}

export class Accounts {
  account = "";
  private awaiting = false;
  private said = "";
  private ratings: { variant: string; rating: Rating; games: number }[] = [];
  private profileName = "";
  private incomingGames: PlayedGame[] = [];
  private games: PlayedGame[] = [];
  private incomingTop: { place: number; name: string; rating: Rating; games: number }[] = [];
  private top: { place: number; name: string; rating: Rating; games: number }[] = [];
  private receiving: { id: number; left: number; lines: string[] } | undefined;
  archive: Archive | undefined;

  constructor(private readonly send: (line: string) => void, private readonly changed: () => void) {
    $<HTMLFormElement>("login-form").onsubmit = (e) => {
      e.preventDefault();
      const name = $<HTMLInputElement>("account-name").value.trim();
      const password = $<HTMLInputElement>("account-password").value;
      if (!/^[A-Za-z0-9_-]{3,16}$/.test(name)) return this.say(refusals.accountname);
      const bytes = new TextEncoder().encode(password).length;
      if (bytes < 8 || bytes > 128 || /[\s\u0000-\u001f\u007f]/.test(password)) return this.say(refusals.password);
      this.say("Přihlašuji…");
      const registering = (e.submitter as HTMLButtonElement | null)?.value === "register";
      this.send(registering ? Say.register(name, password) : Say.login(name, password));
    };
    $("logout").onclick = () => this.send(Say.logout());
    $<HTMLFormElement>("player-form").onsubmit = (e) => {
      e.preventDefault();
      this.askPlayer($<HTMLInputElement>("player").value.trim());
    };
    $<HTMLFormElement>("top-form").onsubmit = (e) => {
      e.preventDefault();
      this.send(Say.top($<HTMLSelectElement>("top-variant").value));
    };
    $("archive-first").onclick = () => this.step(-Infinity);
    $("archive-back").onclick = () => this.step(-1);
    $("archive-forward").onclick = () => this.step(1);
    $("archive-last").onclick = () => this.step(Infinity);
    $("archive-close").onclick = () => {
      this.archive = undefined;
      this.changed();
    };
  }

  // The header's name is the account's while logged in, since the server
  // seats him under it whatever he greeted with; his guest name comes back
  // after the logout.
  private showName() {
    $<HTMLInputElement>("name").value = this.account || (localStorage.getItem(GuestNameKey) ?? "");
  }

  // The name to greet with: the guest's, never the account's shown in its
  // place, so that a session refused later leaves him under his own.
  guestName(typed: string): string {
    return this.account && typed === this.account ? (localStorage.getItem(GuestNameKey) ?? "") : typed;
  }

  private say(text: string) {
    this.said = text;
    this.changed();
  }

  private askPlayer(name: string) {
    if (!name) return;
    this.send(Say.profile(name));
    this.send(Say.games(name, GamesShown));
  }

  // The lobby greeted: with a kept session it logs in first (true: the
  // rest waits for its answer, and proceed() is called then).
  entered(proceed: () => void): boolean {
    this.account = "";
    const token = localStorage.getItem(SessionKey);
    if (!token) {
      this.showName();
      return false;
    }
    this.awaiting = true;
    this.proceed = proceed;
    this.send(Say.session(token));
    return true;
  }
  private proceed: () => void = () => {};

  // A refusal that answers these lines: said here, and true.
  refused(reason: string): boolean {
    if (this.awaiting) {
      this.awaiting = false;
      if (reason === "session") localStorage.removeItem(SessionKey);
      this.showName();
      if (refusals[reason]) this.say(refusals[reason]);
      this.proceed();
      return true;
    }
    if (!refusals[reason]) return false;
    this.say(refusals[reason]);
    return true;
  }

  // A line of these: true when it was one.
  line(l: HostLine): boolean {
    switch (l.kind) {
      case "account": {
        this.account = l.name;
        localStorage.setItem(SessionKey, l.token);
        this.showName();
        $<HTMLInputElement>("account-password").value = "";
        this.said = "";
        const player = $<HTMLInputElement>("player");
        if (!player.value || player.value.toLowerCase() === l.name.toLowerCase()) {
          player.value = l.name;
          this.askPlayer(l.name);
        }
        if (this.awaiting) {
          this.awaiting = false;
          this.proceed();
        }
        return true;
      }
      case "loggedout":
        this.account = "";
        localStorage.removeItem(SessionKey);
        this.showName();
        this.said = "Odhlášeno; všechna přihlášení k účtu skončila.";
        return true;
      case "rating":
        if (this.ratings.length < Variants.length) this.ratings.push(l);
        return true;
      case "profile":
        this.profileName = l.name;
        this.shownRatings = this.ratings;
        this.ratings = [];
        return true;
      case "played":
        if (this.incomingGames.length < 100) this.incomingGames.push(l.game);
        return true;
      case "games":
        this.games = this.incomingGames;
        this.incomingGames = [];
        return true;
      case "ranked":
        if (this.incomingTop.length < 100) this.incomingTop.push(l);
        return true;
      case "top":
        this.top = this.incomingTop;
        this.incomingTop = [];
        $<HTMLSelectElement>("top-variant").value = l.variant;
        return true;
      case "game":
        this.receiving = l.lines > 0 && l.lines <= MaxGameLines ? { id: l.id, left: l.lines, lines: [] } : undefined;
        return true;
      case "gameline":
        if (!this.receiving) return true;
        this.receiving.lines.push(l.text);
        if (--this.receiving.left === 0) {
          this.open(this.receiving.id, this.receiving.lines);
          this.receiving = undefined;
        }
        return true;
      default:
        return false;
    }
  }
  private shownRatings: { variant: string; rating: Rating; games: number }[] = [];

  // A saved game's lines: the header as the host's, each move as its cells.
  private open(id: number, lines: string[]) {
    const header: HostLine[] = [];
    const moves: Archive["moves"] = [];
    for (const text of lines) {
      const m = /^([0-9]+) ([0-9]+) ([0-9]+) ([0-9]+)$/.exec(text);
      if (m) {
        moves.push({ from: [Number(m[1]), Number(m[2])], to: [Number(m[3]), Number(m[4])] });
        continue;
      }
      const l = parseHostLine(text);
      if (["board", "players", "name", "colour", "computer"].includes(l.kind)) header.push(l);
    }
    this.archive = { id, header, moves, step: moves.length };
    this.said = "";
  }

  private step(by: number) {
    const a = this.archive;
    if (!a) return;
    a.step = Math.max(0, Math.min(a.moves.length, a.step + by));
    this.changed();
  }

  // The archived game after its first `step` moves; whose each move was
  // is the piece's on its cell, so no rules are needed.
  private replay(a: Archive): Game {
    const g = new Game();
    for (const l of a.header) g.apply(l, 0);
    for (const m of a.moves.slice(0, a.step)) g.apply({ kind: "move", seat: g.pieceAt(m.from), move: m }, 0);
    g.apply({ kind: "ready" }, 0);
    return g;
  }

  render() {
    $("account-state").textContent = this.account ? tr("Přihlášen jako %1.", this.account) : tr("Hrajete jako host.");
    $("account-said").textContent = this.said ? tr(this.said) : "";
    $<HTMLButtonElement>("logout").disabled = !this.account;
    const profile = $("profile");
    profile.replaceChildren();
    if (this.profileName) {
      profile.append(h("p", {}, this.shownRatings.length ? tr("Hodnocení hráče %1:", this.profileName)
        : tr("%1 zatím nehrál žádnou hodnocenou hru.", this.profileName)));
      for (const r of this.shownRatings)
        profile.append(h("p", {}, tr("%1: %2 (hodnocených her: %3)", tr(variantNames[r.variant] ?? r.variant),
          ratingText(r.rating), r.games)));
    }
    const variant = $<HTMLSelectElement>("top-variant");
    const chosen = variant.value || Variants[0];
    variant.replaceChildren(...Variants.map((v) => h("option", { value: v, textContent: tr(variantNames[v]) })));
    variant.value = chosen;
    $("games").replaceChildren(...this.games.map((g) => {
      const row = h("tr", {},
        h("td", {}, String(g.id)),
        h("td", {}, tr(variantNames[g.variant] ?? g.variant)),
        h("td", {}, tr(g.rated ? "hodnocená" : "nehodnocená")),
        h("td", {}, new Date(g.ended * 1000).toLocaleString(document.documentElement.lang)),
        h("td", {}, g.seats.map((s) => `${s.place}. ${s.name}` +
          (s.before && s.after ? ` (${ratingText(s.before)} → ${ratingText(s.after)})` : "")).join(", ")),
        h("td", {}, h("button", { type: "button", textContent: tr("Otevřít hru"), onclick: () => this.send(Say.game(g.id)) })));
      row.dataset.game = String(g.id);
      return row;
    }));
    $("top").replaceChildren(...this.top.map((r) => h("tr", {}, h("td", {}, String(r.place)), h("td", {}, r.name),
      h("td", {}, ratingText(r.rating)), h("td", {}, String(r.games)))));
    const a = this.archive;
    $("archive").hidden = !a;
    if (!a) return;
    const g = this.replay(a);
    drawBoard($<HTMLElement>("archive-board") as unknown as SVGSVGElement, g,
      { selected: undefined, targets: [], active: () => false }, () => {});
    $("archive-title").textContent = tr("Hra %1 z archivu: tah %2 z %3", a.id, a.step, a.moves.length);
    const replayed = g.moves;
    $("archive-moves").replaceChildren(...a.moves.map((m, i) => {
      const li = h("li", { className: i < a.step ? "played" : "" },
        `${i < replayed.length ? playerName(g, replayed[i].seat) : ""} ${cellName(m.from)}-${cellName(m.to)}`.trim());
      li.onclick = () => {
        a.step = i + 1;
        this.changed();
      };
      return li;
    }));
    $<HTMLButtonElement>("archive-back").disabled = a.step === 0;
    $<HTMLButtonElement>("archive-first").disabled = a.step === 0;
    $<HTMLButtonElement>("archive-forward").disabled = a.step === a.moves.length;
    $<HTMLButtonElement>("archive-last").disabled = a.step === a.moves.length;
  }
}
